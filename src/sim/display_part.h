#pragma once

// The keyboard's screen (Displayer class): image slots holding uploaded animations and the
// choice of the boot image. Starting an upload erases the slot (every byte 0xFF) and makes it the
// target of the write chunks that follow; a start that does not fit the screen (unknown slot,
// no frames or more than the slot holds, frame size not width x height x 2) is refused. A model
// without a screen says so in its display information and refuses every upload.

#include "protocol/displayer_records.h"
#include "sim/command_part.h"
#include "sim/model.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::sim {

// One image slot: the animation as the chunks wrote it, every frame padded to 4096 bytes.
struct DisplaySlot {
    int frameCount = 0;
    std::uint32_t frameBytes = 0;
    Bytes data;                     // frameCount x padded frame size
    std::uint32_t bytesWritten = 0; // valid bytes of the chunks so far, padding included
};

class DisplayPart final : public CommandPart {
public:
    explicit DisplayPart(const ScreenFacts& facts);

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    int bootSlot() const { return m_bootSlot; }
    const std::vector<DisplaySlot>& imageSlots() const { return m_slots; }
    // Frame `index` of a slot without its padding; empty when there is no such frame.
    Bytes frame(int slot, int index) const;
    // The slot the write chunks go to, if an upload was started.
    std::optional<int> uploadSlot() const { return m_target; }

private:
    Frame info(const Frame& request) const;
    Frame startUpload(const Frame& request);
    Frame writeChunk(const Frame& request);
    Frame selectBoot(const Frame& request);

    ScreenFacts m_facts;
    std::vector<DisplaySlot> m_slots;
    int m_bootSlot = 0;
    std::optional<int> m_target;
};

} // namespace vantrel::sim
