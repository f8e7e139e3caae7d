#pragma once

// Messages of the FirmwareUpgrade command class (class 8): switching between the application and
// the boot loader, writing the image chunk by chunk and asking the boot loader to validate it.
// Builders are named after the operations of `systemController`.

#include "protocol/answer_match.h"
#include "protocol/frame.h"
#include "protocol/upgrade_records.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vantrel::upgradeProtocol {

// Image bytes carried by one write chunk: with 56 the frame is exactly full.
inline constexpr std::size_t kChunkSize = 56;
// Largest image the boot loader can take: a write chunk addresses image bytes with 32 bits.
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t(1) << 32;

// Refuses (Error, BadInput) an empty image and one larger than kMaxImageBytes, naming the limit.
void checkImageSize(std::uint64_t imageBytes);

Frame appToBoot();
Frame bootToApp();
// One write chunk; throws Error when the chunk holds no bytes or more than kChunkSize.
Frame getFlash(const FlashChunk& chunk);
Frame getValiDate();
// True when the boot loader accepted the image (byte 2 = 1).
bool getValiDateData(const Bytes& answer);

// The image is written in chunks at offsets 0, 56, 112, … below its size; the last may be
// shorter. Each chunk is built when it is sent, so the image is never held twice.
std::size_t flashChunkCount(std::size_t imageBytes);
// The chunk at `offset` (a multiple of kChunkSize below the image's size).
FlashChunk flashChunkAt(std::span<const std::uint8_t> image, std::size_t offset);
// Progress once `current` of `total` bytes are written: percentage ⌊current × 100 / total⌋.
UpgradeProgress writingProgress(std::size_t current, std::size_t total);

// The answers to the mode switches and the chunk writes are not examined (the boot loader's
// answers need not echo anything): the first report after the write is taken.
AnswerRules answerRules();

} // namespace vantrel::upgradeProtocol
