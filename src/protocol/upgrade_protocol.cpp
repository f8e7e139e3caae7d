/*
 * Builds the zero-filled frames that switch a device between application and boot loader, write a
 * firmware image and ask for its validation, and reads the validation answer. checkImageSize
 * belongs before the first chunk, because flashChunkAt narrows offsets to 32 bits. The caller then
 * steps through flashChunkCount offsets, cutting each piece with flashChunkAt and framing it with
 * getFlash, while writingProgress turns byte counts into a percentage. Nothing is remembered
 * between calls, so the caller keeps the image and the current offset.
 */
#include "protocol/upgrade_protocol.h"

#include "protocol/enums.h"
#include "protocol/error.h"

#include <algorithm>
#include <string>

namespace vantrel::upgradeProtocol {

using enums::UpgradeCommand;

namespace {

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kCommandOffset = 1;

// Write chunk: where the bytes go in the image, how many there are, then the bytes.
constexpr std::size_t kAddressOffset = 2; // 32 bits, little-endian
constexpr std::size_t kLengthOffset = 6;  // 16 bits, little-endian
constexpr std::size_t kDataOffset = 8;
static_assert(kDataOffset + kChunkSize == kFrameSize);

// Validation answer: 1 means the image is valid.
constexpr std::size_t kValidOffset = 2;
constexpr std::uint8_t kValid = 1;

constexpr int kPercent = 100;

Frame header(UpgradeCommand command) {
    // Zeroing first matters: bytes that a builder leaves alone, such as those behind a short last
    // chunk, go out as 0.
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::FirmwareUpgrade));
    frame[kCommandOffset] = lowByte(valueOf(command));
    return frame;
}

} // namespace

Frame appToBoot() {
    return header(UpgradeCommand::AppToBoot);
}

Frame bootToApp() {
    return header(UpgradeCommand::BootToApp);
}

Frame getFlash(const FlashChunk& chunk) {
    // This bound also protects the copy below, since 56 bytes from offset 8 end exactly at the end
    // of the frame.
    if (chunk.data.empty() || chunk.data.size() > kChunkSize)
        throw Error(ErrorKind::BadInput, "a firmware chunk holds 1 to " +
                                             std::to_string(kChunkSize) + " bytes, not " +
                                             std::to_string(chunk.data.size()));
    Frame frame = header(UpgradeCommand::Flash);
    const auto address = toLe32(chunk.address);
    std::copy(address.begin(), address.end(), frame.begin() + kAddressOffset);
    const auto length = toLe16(static_cast<std::uint16_t>(chunk.data.size()));
    std::copy(length.begin(), length.end(), frame.begin() + kLengthOffset);
    std::copy(chunk.data.begin(), chunk.data.end(), frame.begin() + kDataOffset);
    return frame;
}

Frame getValiDate() {
    return header(UpgradeCommand::ValiDate);
}

bool getValiDateData(const Bytes& answer) {
    // Byte 2 must exist before it is read, so the answer needs at least three bytes.
    requireLength(answer, kValidOffset + 1);
    return answer[kValidOffset] == kValid;
}

void checkImageSize(std::uint64_t imageBytes) {
    if (imageBytes == 0)
        throw Error(ErrorKind::BadInput, "the firmware image is empty");
    if (imageBytes > kMaxImageBytes)
        throw Error(ErrorKind::BadInput, "the firmware image is " + std::to_string(imageBytes) +
                                             " bytes; the boot loader takes at most " +
                                             std::to_string(kMaxImageBytes) + " bytes (4 GiB)");
}

std::size_t flashChunkCount(std::size_t imageBytes) {
    // Rounds up so that a partial last chunk counts: 112 bytes give 2, 113 give 168 / 56 = 3, and
    // 0 gives 0.
    return (imageBytes + kChunkSize - 1) / kChunkSize;
}

FlashChunk flashChunkAt(std::span<const std::uint8_t> image, std::size_t offset) {
    // Clamping keeps subspan within the image. An offset at or past the end yields a chunk without
    // data, which getFlash refuses.
    const std::size_t start = std::min(offset, image.size());
    const auto piece = image.subspan(start, std::min(kChunkSize, image.size() - start));
    return FlashChunk{static_cast<std::uint32_t>(offset), Bytes(piece.begin(), piece.end())};
}

UpgradeProgress writingProgress(std::size_t current, std::size_t total) {
    // Multiplying before dividing keeps the fraction: 56 of 300 bytes is 5600 / 300 = 18, where 56
    // / 300 would already be 0. A total of 0 reports 0 instead of dividing by it.
    const int percentage = total == 0 ? 0 : static_cast<int>(current * kPercent / total);
    return UpgradeProgress{current, total, percentage};
}

AnswerRules answerRules() {
    // Static storage keeps the table alive after the return. ValiDate has no entry here, as its
    // answer is the one whose content counts.
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(UpgradeCommand::AppToBoot)), {}, AnswerMatch::byArrival()},
        {lowByte(valueOf(UpgradeCommand::Flash)), {}, AnswerMatch::byArrival()},
        {lowByte(valueOf(UpgradeCommand::BootToApp)), {}, AnswerMatch::byArrival()},
    };
    return rules;
}

} // namespace vantrel::upgradeProtocol
