#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace vantrel::media {

// Most pixels a GIF may cost to decode: the largest square GIF the screen takes (600 × 600) for
// as many frames as the largest image slot holds (128). Composed frames are 4 bytes a pixel, so
// this also caps what decoding may hold at about 184 MB.
inline constexpr std::uint64_t kMaxGifDecodedPixels = 600ULL * 600ULL * 128ULL;
// Largest GIF file read: the image data of a pixel takes at most one 12-bit LZW code, so a
// decodable GIF needs at most 1.5 bytes a pixel plus block headers; twice the pixel budget leaves
// room for the frames after the ones sent.
inline constexpr qint64 kMaxGifFileBytes = qint64(kMaxGifDecodedPixels) * 2;

// What a GIF's headers say, read without decoding any image data: the canvas and the size of
// every frame's own rectangle and delay, in file order.
struct GifLayout {
    int width = 0;
    int height = 0;
    std::vector<std::uint64_t> framePixels;
    // How long each frame is shown, from its graphic control extension (0 when it has none).
    std::vector<int> frameDelaysMs;

    int frameCount() const { return static_cast<int>(framePixels.size()); }
};

// Walks the GIF's blocks (skipping image data). Throws vantrel::Error (BadInput) when the data is
// not a GIF, holds an unknown block, a frame without pixels, or ends inside a block.
GifLayout scanGifLayout(const QByteArray& data);

// Pixels that decoding the first `frames` frames costs: each frame is decoded at its own size and
// composed onto the whole canvas, so it counts as the larger of the two.
std::uint64_t gifDecodedPixels(const GifLayout& layout, int frames);

// Throws vantrel::Error (BadInput) naming the sizes when decoding the first `frames` frames
// would cost more than kMaxGifDecodedPixels.
void checkGifDecodedSize(const GifLayout& layout, int frames);

} // namespace vantrel::media
