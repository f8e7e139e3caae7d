#pragma once

#include "features/media/gif_reader.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace vantrel::media {

// A GIF may not exceed this in both width and height.
inline constexpr int kMaxGifSide = 600;

// At least the screen's size in both directions, and not larger than kMaxGifSide in both.
bool gifSizeFits(int gifWidth, int gifHeight, int screenWidth, int screenHeight);
QString gifResolutionErrorText(int gifWidth, int gifHeight, int screenWidth, int screenHeight);
// Throws vantrel::Error with the resolution text when the size does not fit.
void checkGifSize(int gifWidth, int gifHeight, int screenWidth, int screenHeight);

// RGB565 of an 8-bit colour; alpha is ignored.
std::uint16_t toRgb565(QRgb colour);

// The picture scaled to exactly the screen's size (aspect ratio not kept), 2 bytes per pixel,
// high byte first, column by column: pixel (x, y) at byte (x × height + y) × 2.
QByteArray frameToKeyboardBytes(const QImage& frame, int screenWidth, int screenHeight);

// The frames of a GIF file that go to the keyboard, as keyboard bytes for the screen, and how
// many frames the file holds.
struct ScreenFrames {
    int totalFrames = 0;
    std::vector<QByteArray> frames;
};

// The frames of `range` of a GIF file as keyboard bytes for a screen of that size, each
// converted as soon as it is composed. Checks the resolution and the cost of decoding first (see
// composeGifFrames); a GIF without frames gives none. Failures are vantrel::Error.
ScreenFrames readGifFrames(const QString& path, int screenWidth, int screenHeight,
                           GifFrameRange range = {});

} // namespace vantrel::media
