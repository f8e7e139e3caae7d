#pragma once

// Haptic motors of a keyboard (Touch class): parameters, motor positions, one stored waveform,
// a real-time stream and the play functions. An upload started while another runs answers 1; a
// motor index the keyboard does not have answers 0xFE ("no such motor"); messages out of turn
// answer 0xFB. A model without motors answers its parameters with zeros and every other message
// with 0xFB.

#include "sim/command_part.h"
#include "sim/incoming_file.h"
#include "sim/model.h"

#include <optional>
#include <vector>

namespace vantrel::sim {

class TouchPart final : public CommandPart {
public:
    explicit TouchPart(const HapticFacts& facts);

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    // The last complete waveform.
    const Bytes& waveform() const { return m_waveform; }
    // The last play function accepted, as its raw request bytes from the play code on.
    const std::optional<Bytes>& lastFunction() const { return m_lastFunction; }
    const Bytes& streamed() const { return m_streamed; }

private:
    Frame params(const Frame& request) const;
    Frame positions(const Frame& request) const;
    Frame startUpdate(const Frame& request);
    Frame sendData(const Frame& request);
    Frame stopUpdate(const Frame& request);
    Frame realTime(const Frame& request);
    Frame function(const Frame& request);

    HapticFacts m_facts;
    std::optional<IncomingFile> m_upload;
    Bytes m_waveform;
    bool m_streaming = false;
    Bytes m_streamed;
    std::optional<Bytes> m_lastFunction;
};

} // namespace vantrel::sim
