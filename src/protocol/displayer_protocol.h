#pragma once

// Messages of the Displayer command class (12): display information, the animation upload and
// the boot image, and the keyboard's pixel format.

#include "protocol/answer_match.h"
#include "protocol/displayer_records.h"
#include "protocol/frame.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantrel::displayerProtocol {

inline constexpr std::size_t kChunkBytes = 56;   // image bytes per write chunk
inline constexpr std::size_t kFrameAlign = 4096; // every frame starts on a flash sector
inline constexpr std::uint8_t kPadByte = 0xFF;   // erased flash
inline constexpr int kDefaultFrameLimit = 20;    // unknown screen or slot count
inline constexpr std::size_t kBytesPerPixel = 2; // RGB565
inline constexpr std::size_t kRgbaBytesPerPixel = 4;

Frame displayerInfo();
DisplayerInfo displayerInfoData(const Bytes& answer);

Frame imageResources(int a = 0, int b = 0);

// One write chunk; the size field is `size`, or the data length when `size` is 0. Bytes past the
// data are 0xFF. Throws Error for more than 56 bytes of data.
Frame displayerFlash(const DisplayerFlashChunk& chunk);

// Start animation upload into `slot`: `count` frames of `frameBytes` bytes each. The keyboard
// erases the slot before it answers.
Frame displayerGif(int slot, int count, std::uint32_t frameBytes);
DisplayerGifAnswer displayerGifData(const Bytes& answer);

Frame bootAnimation(int slot);

// The screen of a display type; none for types whose size is not known.
std::optional<ScreenSize> screenSize(int displayerType);
// How many frames one slot holds for this display type and slot count.
int frameLimit(int displayerType, int slots);
// A frame's length rounded up to the next multiple of 4096.
std::size_t paddedFrameSize(std::size_t frameBytes);

// 8-bit colour to RGB565, high byte first (alpha plays no part).
std::array<std::uint8_t, 2> rgb565(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// A picture of width x height pixels, row-major RGBA (4 bytes per pixel), as the keyboard's frame
// bytes: RGB565, high byte first, column by column. Throws Error when `rgba` is not exactly
// width x height x 4 bytes.
Bytes encodeFrame(std::span<const std::uint8_t> rgba, int width, int height);

// The write chunks of one frame whose first byte goes to `address`: the frame padded with 0xFF to
// a multiple of 4096, cut into blocks of 56 (each filled up with 0xFF); every chunk's size is 56
// except the frame's last, which carries its real length.
std::vector<DisplayerFlashChunk> frameChunks(const Bytes& frame, std::uint32_t address);

// The information answer repeats only the class (a keyboard without a screen puts 255 in place
// of the sub-command); the answers that are not decoded are taken by arrival.
AnswerRules answerRules();

} // namespace vantrel::displayerProtocol
