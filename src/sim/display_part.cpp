/*
 * Keeps uploaded animations in memory, one buffer per image slot, and answers the screen commands.
 * An accepted start sizes and erases the slot's buffer and remembers the slot. Chunks carry only
 * an address, counted from the start of that buffer, and go to the remembered slot until another
 * start is accepted. The boot choice is independent of the uploads, and frame() cuts one picture
 * back out of the padded buffer.
 */
#include "sim/display_part.h"

#include "protocol/displayer_protocol.h"
#include "protocol/enums.h"
#include "sim/answer_frames.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

namespace dp = displayerProtocol;

constexpr int kInfo = valueOf(enums::DisplayerCommand::Info);
constexpr int kUpgradeFlash = valueOf(enums::DisplayerCommand::UpgradeFlash);
constexpr int kGif = valueOf(enums::DisplayerCommand::GIF);
constexpr int kBootAnimation = valueOf(enums::DisplayerCommand::bootAnimation);

// Display information answer.
constexpr std::size_t kNoDisplayOffset = 1;
constexpr std::uint8_t kNoDisplay = 255;
constexpr std::size_t kTypeOffset = 2;
constexpr std::size_t kSlotsOffset = 3;

// Start upload request and answer.
constexpr std::size_t kSlotOffset = 2;
constexpr std::size_t kCountOffset = 3;
constexpr std::size_t kFrameBytesOffset = 4;
constexpr std::size_t kStartEchoBytes = 3; // class, command, slot
constexpr std::size_t kRefusedOffset = 3;
constexpr std::uint8_t kRefused = 255;

// Write chunk request, echoed up to its size field.
constexpr std::size_t kAddressOffset = 2;
constexpr std::size_t kSizeOffset = 6;
constexpr std::size_t kDataOffset = 8;
constexpr std::size_t kChunkEchoBytes = kDataOffset;

constexpr std::size_t kBootEchoBytes = 3;

} // namespace

// A model without a screen gets zero slots, so the range check in selectBoot turns down every slot
// there.
DisplayPart::DisplayPart(const ScreenFacts& facts)
    : m_facts(facts), m_slots(facts.present ? static_cast<std::size_t>(facts.imageSlots) : 0) {}

int DisplayPart::commandClass() const {
    return valueOf(enums::CommandClass::Displayer);
}

std::vector<Frame> DisplayPart::handle(const Frame& request, KeyboardContext&) {
    switch (request[1]) {
    case kInfo:
        return {info(request)};
    case kGif:
        return {startUpload(request)};
    case kUpgradeFlash:
        return {writeChunk(request)};
    case kBootAnimation:
        return {selectBoot(request)};
    default: // image resources and anything newer: acknowledged
        return {echoFrame(request)};
    }
}

Frame DisplayPart::info(const Frame& request) const {
    Frame answer = echoHeader(request, 2);
    if (!m_facts.present) {
        // Byte 1 normally echoes the sub-command; 255 takes its place as the sign of no screen.
        answer[kNoDisplayOffset] = kNoDisplay;
        return answer;
    }
    answer[kTypeOffset] = lowByte(m_facts.displayType);
    answer[kSlotsOffset] = lowByte(m_facts.imageSlots);
    return answer;
}

Frame DisplayPart::startUpload(const Frame& request) {
    Frame answer = echoHeader(request, kStartEchoBytes);
    const int slot = request[kSlotOffset];
    const int count = request[kCountOffset];
    const std::uint32_t frameBytes = le32At(request, kFrameBytesOffset);
    const auto screen = dp::screenSize(m_facts.displayType);
    // The order matters: `screen` is tested before it is dereferenced. The frame size must match
    // exactly, so a 100 x 50 screen at 2 bytes per pixel takes 10000 and nothing else.
    const bool fits = m_facts.present && screen && slot < static_cast<int>(m_slots.size()) &&
                      count > 0 &&
                      count <= dp::frameLimit(m_facts.displayType, m_facts.imageSlots) &&
                      frameBytes == static_cast<std::uint32_t>(screen->width * screen->height) *
                                        dp::kBytesPerPixel;
    if (!fits) {
        // A refusal comes before any change, so the old slot contents and the current chunk target
        // stay. On success byte 3 is 0, as only three bytes are echoed.
        answer[kRefusedOffset] = kRefused;
        return answer;
    }
    DisplaySlot& target = m_slots[static_cast<std::size_t>(slot)];
    target.frameCount = count;
    target.frameBytes = frameBytes;
    // Replaces the previous animation at full padded size, so chunks never have to grow the
    // buffer.
    target.data.assign(static_cast<std::size_t>(count) * dp::paddedFrameSize(frameBytes),
                       dp::kPadByte);
    target.bytesWritten = 0;
    m_target = slot;
    return answer;
}

Frame DisplayPart::writeChunk(const Frame& request) {
    const std::uint32_t address = le32At(request, kAddressOffset);
    const std::size_t size = std::min<std::size_t>(
        fromLe16(request[kSizeOffset], request[kSizeOffset + 1]), dp::kChunkBytes);
    if (m_target) {
        DisplaySlot& slot = m_slots[static_cast<std::size_t>(*m_target)];
        // Chunks past the end of the erased area are dropped, as flash outside the slot is not
        // the upload's to write.
        if (static_cast<std::size_t>(address) + size <= slot.data.size()) {
            std::copy_n(request.begin() + kDataOffset, size, slot.data.begin() + address);
            // Counts bytes written, not bytes covered: sending the same chunk twice adds its size
            // twice.
            slot.bytesWritten += static_cast<std::uint32_t>(size);
        }
    }
    // The echo is the same whether the chunk was stored, dropped or sent before an upload was
    // started.
    return echoHeader(request, kChunkEchoBytes);
}

Frame DisplayPart::selectBoot(const Frame& request) {
    const int slot = request[kSlotOffset];
    // An unknown slot keeps the old choice, and the answer echoes the asked slot either way.
    if (slot < static_cast<int>(m_slots.size()))
        m_bootSlot = slot;
    return echoHeader(request, kBootEchoBytes);
}

Bytes DisplayPart::frame(int slot, int index) const {
    if (slot < 0 || slot >= static_cast<int>(m_slots.size()))
        return {};
    const DisplaySlot& s = m_slots[static_cast<std::size_t>(slot)];
    if (index < 0 || index >= s.frameCount)
        return {};
    // Frames start at padded steps but only frameBytes are returned, which leaves the padding out.
    const std::size_t start = static_cast<std::size_t>(index) * dp::paddedFrameSize(s.frameBytes);
    return Bytes(s.data.begin() + static_cast<std::ptrdiff_t>(start),
                 s.data.begin() + static_cast<std::ptrdiff_t>(start + s.frameBytes));
}

} // namespace vantrel::sim
