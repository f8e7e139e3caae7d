/*
 * Builds the display requests, decodes the two answers that carry data, and converts pictures into
 * the keyboard's frame format. For an upload, encodeFrame turns RGBA pixels into RGB565 bytes,
 * frameChunks pads and cuts them into addressed blocks, and displayerFlash wraps one block into a
 * frame. displayerGif announces the slot, frame count and frame size, so it belongs before the
 * chunks. Screen sizes and frame limits come from one constant table, and nothing is remembered
 * between calls.
 */
#include "protocol/displayer_protocol.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/media_fields.h"

#include <algorithm>
#include <string>

namespace vantrel::displayerProtocol {

using enums::DisplayerCommand;
namespace {

using mediaFields::put;

constexpr const char* kCodec = "displayer";

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kSubCommandOffset = 1;

// Display information answer.
constexpr std::size_t kNoDisplayOffset = 1; // 255 in place of the sub-command: no screen
constexpr std::uint8_t kNoDisplay = 255;
constexpr std::size_t kTypeOffset = 2;
constexpr std::size_t kSlotsOffset = 3;
constexpr std::size_t kInfoEnd = kSlotsOffset + 1;

// Image resources request.
constexpr std::size_t kResourceAOffset = 2;
constexpr std::size_t kResourceBOffset = 3;

// Write chunk request.
constexpr std::size_t kAddressOffset = 2; // 32 bits
constexpr std::size_t kSizeOffset = 6;    // 16 bits
constexpr std::size_t kDataOffset = 8;
static_assert(kDataOffset + kChunkBytes == kFrameSize, "a chunk fills the frame");

// Start animation upload request and answer.
constexpr std::size_t kSlotOffset = 2;
constexpr std::size_t kCountOffset = 3;
constexpr std::size_t kFrameBytesOffset = 4; // 32 bits
// Shares byte 3 with the frame count: the request holds the count there, the answer the refusal
// mark.
constexpr std::size_t kRefusedOffset = 3;
constexpr std::uint8_t kRefused = 255;
constexpr std::size_t kGifAnswerEnd = kRefusedOffset + 1;

// RGB565 from 8-bit channels.
constexpr int kRedShift = 3;
constexpr int kGreenShift = 2;
constexpr int kBlueShift = 3;
constexpr int kRedPosition = 11;
constexpr int kGreenPosition = 5;

// Each limit equals the number of whole padded frames that fit in 8 MiB for one slot, or in 4 MiB
// for two. For type 0, 320 x 172 x 2 = 110080 bytes pad to 110592, and 8388608 / 110592 gives 75.
// A new row needs both limits to suit its screen size.
struct ScreenRow {
    int type;
    ScreenSize size;
    int limitOneSlot;
    int limitTwoSlots;
};
constexpr ScreenRow kScreens[] = {
    {0, {320, 172}, 75, 37},
    {1, {240, 135}, 128, 64},
    {2, {296, 240}, 58, 29},
};

const ScreenRow* screenRow(int displayerType) {
    for (const auto& row : kScreens)
        if (row.type == displayerType)
            return &row;
    // Callers must handle a type without a row; a non-null result points into the constant table
    // and stays valid.
    return nullptr;
}

std::uint8_t byteField(int value, const char* what) {
    return mediaFields::byteField(value, kCodec, what);
}

Frame head(DisplayerCommand command) {
    // Starts from a zeroed frame, so request bytes that no field sets go out as 0.
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::Displayer));
    frame[kSubCommandOffset] = lowByte(valueOf(command));
    return frame;
}

} // namespace

Frame displayerInfo() {
    return head(DisplayerCommand::Info);
}

DisplayerInfo displayerInfoData(const Bytes& answer) {
    requireLength(answer, kInfoEnd);
    // Type and slot count are copied even when byte 1 reports no screen, so look at hasDisplay
    // before using them.
    return DisplayerInfo{answer[kTypeOffset], answer[kSlotsOffset],
                         answer[kNoDisplayOffset] != kNoDisplay};
}

Frame imageResources(int a, int b) {
    Frame frame = head(DisplayerCommand::ImageResources);
    frame[kResourceAOffset] = byteField(a, "resource byte");
    frame[kResourceBOffset] = byteField(b, "resource byte");
    return frame;
}

Frame displayerFlash(const DisplayerFlashChunk& chunk) {
    // Must come before the copy below: a 57th byte would land at offset 64, past the end of the
    // frame.
    if (chunk.data.size() > kChunkBytes)
        throw Error(ErrorKind::BadInput, "displayer: a chunk carries at most 56 bytes, not " +
                                             std::to_string(chunk.data.size()));
    // An explicit size wins over the data length, which lets frameChunks send a full 56-byte block
    // while declaring fewer valid bytes.
    const int size = chunk.size != 0 ? chunk.size : static_cast<int>(chunk.data.size());
    Frame frame = head(DisplayerCommand::UpgradeFlash);
    put(frame, kAddressOffset, toLe32(chunk.address));
    put(frame, kSizeOffset, mediaFields::wordField(size, kCodec, "size"));
    // Fill first, then copy, so a short block keeps 0xFF behind its data instead of the zeros from
    // head.
    std::fill(frame.begin() + kDataOffset, frame.end(), kPadByte);
    std::copy(chunk.data.begin(), chunk.data.end(), frame.begin() + kDataOffset);
    return frame;
}

Frame displayerGif(int slot, int count, std::uint32_t frameBytes) {
    Frame frame = head(DisplayerCommand::GIF);
    frame[kSlotOffset] = byteField(slot, "slot");
    frame[kCountOffset] = byteField(count, "frame count");
    put(frame, kFrameBytesOffset, toLe32(frameBytes));
    return frame;
}

DisplayerGifAnswer displayerGifData(const Bytes& answer) {
    requireLength(answer, kGifAnswerEnd);
    return DisplayerGifAnswer{answer[kRefusedOffset] == kRefused};
}

Frame bootAnimation(int slot) {
    Frame frame = head(DisplayerCommand::bootAnimation);
    frame[kSlotOffset] = byteField(slot, "slot");
    return frame;
}

std::optional<ScreenSize> screenSize(int displayerType) {
    if (const ScreenRow* row = screenRow(displayerType))
        return row->size;
    return std::nullopt;
}

int frameLimit(int displayerType, int slots) {
    const ScreenRow* row = screenRow(displayerType);
    if (row && slots == 1)
        return row->limitOneSlot;
    if (row && slots == 2)
        return row->limitTwoSlots;
    // Reached for an unknown type and also for a known type with a slot count other than 1 or 2:
    // type 0 with 2 slots gives 37, with 3 slots 20.
    return kDefaultFrameLimit;
}

std::size_t paddedFrameSize(std::size_t frameBytes) {
    // Integer division drops the remainder: 110080 + 4095 = 114175, divided by 4096 is 27, times
    // 4096 is 110592. Exact multiples and 0 stay as they are.
    return (frameBytes + kFrameAlign - 1) / kFrameAlign * kFrameAlign;
}

std::array<std::uint8_t, 2> rgb565(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Red 255, green 128, blue 0 become 31, 32 and 0, which combine to 0xFC00 and are returned as
    // FC 00.
    const unsigned value = (static_cast<unsigned>(red >> kRedShift) << kRedPosition) |
                           (static_cast<unsigned>(green >> kGreenShift) << kGreenPosition) |
                           static_cast<unsigned>(blue >> kBlueShift);
    return {highByte(value), lowByte(value)};
}

Bytes encodeFrame(std::span<const std::uint8_t> rgba, int width, int height) {
    // The sign test comes first because a negative int converted to size_t would turn into a huge
    // number.
    if (width < 0 || height < 0 ||
        rgba.size() !=
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kRgbaBytesPerPixel)
        throw Error(ErrorKind::BadInput, "displayer: picture bytes do not match " +
                                             std::to_string(width) + " x " +
                                             std::to_string(height) + " pixels");
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    Bytes frame(w * h * kBytesPerPixel);
    for (std::size_t x = 0; x < w; ++x)
        for (std::size_t y = 0; y < h; ++y) {
            // The input index runs along rows, the output index down columns. On a 320 x 172
            // picture, the pixel at x = 1, y = 0 is read from byte 4 and written to byte 344.
            const std::size_t in = (y * w + x) * kRgbaBytesPerPixel;
            const auto pixel = rgb565(rgba[in], rgba[in + 1], rgba[in + 2]);
            const std::size_t out = (x * h + y) * kBytesPerPixel;
            frame[out] = pixel[0];
            frame[out + 1] = pixel[1];
        }
    return frame;
}

std::vector<DisplayerFlashChunk> frameChunks(const Bytes& frame, std::uint32_t address) {
    Bytes padded = frame;
    padded.resize(paddedFrameSize(frame.size()), kPadByte);
    std::vector<DisplayerFlashChunk> chunks;
    chunks.reserve((padded.size() + kChunkBytes - 1) / kChunkBytes);
    for (std::size_t start = 0; start < padded.size(); start += kChunkBytes) {
        const std::size_t length = std::min(kChunkBytes, padded.size() - start);
        Bytes block(kChunkBytes, kPadByte);
        std::copy_n(padded.begin() + static_cast<std::ptrdiff_t>(start), length, block.begin());
        // A 4096-byte frame gives 73 full chunks (4088 bytes) and a last one of size 8. Length is
        // at least 1 inside the loop, so the size never becomes the 0 that displayerFlash reads as
        // "use the data length".
        const bool last = start + length == padded.size();
        chunks.push_back(DisplayerFlashChunk{address + static_cast<std::uint32_t>(start),
                                             std::move(block),
                                             static_cast<int>(last ? length : kChunkBytes)});
    }
    return chunks;
}

AnswerRules answerRules() {
    // Static storage keeps the table alive after the function returns.
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(DisplayerCommand::Info)), {}, AnswerMatch::echoing({kClassOffset})},
        {lowByte(valueOf(DisplayerCommand::ImageResources)), {}, AnswerMatch::byArrival()},
        {lowByte(valueOf(DisplayerCommand::UpgradeFlash)), {}, AnswerMatch::byArrival()},
        {lowByte(valueOf(DisplayerCommand::bootAnimation)), {}, AnswerMatch::byArrival()},
    };
    return rules;
}

} // namespace vantrel::displayerProtocol
