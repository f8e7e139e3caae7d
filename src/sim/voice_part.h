#pragma once

// Voice clips of a keyboard with speakers (Voice class): numbered clips with names in a storage
// of `spaceBytes`, key mappings, playback and volume, and a real-time stream.
//
// Statuses follow the keyboard's table: an upload started while another runs answers 1 (a stop
// ends the running one, complete or not); a clip number the storage does not hold answers 0xFE;
// out-of-range values 0xFD; messages out of turn (a piece without an upload, a read without
// StartReadVoiceFile) 0xFB. Deleting a clip leaves its space unusable until `Defragment`: an
// upload that only fits once that space is tidied answers 0xF9, one that does not fit at all
// 0xFA. The stream buffer drains at the clip rate; pieces report it almost full (3), almost
// empty (4) or full (5, the piece is dropped). Reading an empty clip number answers an erased
// entry (name bytes all 255). A model without speakers answers its parameters with zeros and
// every other message with 0xFB.

#include "sim/command_part.h"
#include "sim/incoming_file.h"
#include "sim/model.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::sim {

struct StoredClip {
    std::string name;
    Bytes data; // the whole WAV file
};

struct KeyVoice {
    int keyCode = 0;
    int volume = 0;
    int number = 0;

    bool operator==(const KeyVoice&) const = default;
};

class VoicePart final : public CommandPart {
public:
    static constexpr int kFactoryVolume = 80;
    static constexpr std::int64_t kStreamBufferBytes = 4096;

    explicit VoicePart(const VoiceFacts& facts);

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    const std::map<int, StoredClip>& clips() const { return m_clips; }
    const std::vector<KeyVoice>& mappings() const { return m_mappings; }
    std::optional<int> playing() const { return m_playing; }
    int volume() const { return m_volume; }
    bool uploading() const { return m_upload.has_value(); }
    // Bytes held by deleted clips until the storage is tidied.
    std::uint32_t fragmentedBytes() const { return m_fragmented; }
    // Raw audio received by the real-time stream since it started.
    const Bytes& streamed() const { return m_streamed; }

private:
    Frame params(const Frame& request) const;
    Frame speakers(const Frame& request) const;
    Frame startUpdate(const Frame& request);
    Frame sendFile(const Frame& request);
    Frame stopUpdate(const Frame& request);
    Frame clipInfo(const Frame& request) const;
    Frame startRead(const Frame& request);
    Frame readFile(const Frame& request) const;
    Frame stopRead(const Frame& request);
    Frame realTime(const Frame& request, KeyboardContext& ctx);
    Frame play(const Frame& request);
    Frame space(const Frame& request);
    Frame writeKey(const Frame& request);
    Frame readKey(const Frame& request) const;
    Frame readKeyByPosition(const Frame& request) const;

    std::uint32_t usedBytes() const;
    int streamStatus(std::int64_t nowMs);

    VoiceFacts m_facts;
    std::map<int, StoredClip> m_clips;
    std::vector<KeyVoice> m_mappings;
    std::optional<IncomingFile> m_upload;
    std::optional<int> m_reading;
    std::optional<int> m_playing;
    int m_volume = kFactoryVolume;
    std::uint32_t m_fragmented = 0;
    // Real-time stream.
    bool m_streaming = false;
    Bytes m_streamed;
    std::int64_t m_buffered = 0;
    std::int64_t m_lastDrainMs = 0;
};

} // namespace vantrel::sim
