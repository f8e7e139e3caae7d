#include "features/media/screen_frames.h"

#include "features/media/gif_reader.h"
#include "features/media/media_texts.h"
#include "protocol/error.h"

namespace vantrel::media {

namespace {

constexpr int kBytesPerPixel = 2;

} // namespace

bool gifSizeFits(int gifWidth, int gifHeight, int screenWidth, int screenHeight) {
    const bool coversScreen = gifWidth >= screenWidth && gifHeight >= screenHeight;
    const bool tooLarge = gifWidth > kMaxGifSide && gifHeight > kMaxGifSide;
    return coversScreen && !tooLarge;
}

QString gifResolutionErrorText(int gifWidth, int gifHeight, int screenWidth, int screenHeight) {
    return QString::fromUtf8(text::kGifResolution)
        .replace(QStringLiteral("{width}"), QString::number(screenWidth))
        .replace(QStringLiteral("{height}"), QString::number(screenHeight))
        .replace(QStringLiteral("{currentWidth}"), QString::number(gifWidth))
        .replace(QStringLiteral("{currentHeight}"), QString::number(gifHeight));
}

void checkGifSize(int gifWidth, int gifHeight, int screenWidth, int screenHeight) {
    if (!gifSizeFits(gifWidth, gifHeight, screenWidth, screenHeight))
        throw Error(
            gifResolutionErrorText(gifWidth, gifHeight, screenWidth, screenHeight).toStdString());
}

std::uint16_t toRgb565(QRgb colour) {
    return std::uint16_t(((qRed(colour) >> 3) << 11) | ((qGreen(colour) >> 2) << 5) |
                         (qBlue(colour) >> 3));
}

QByteArray frameToKeyboardBytes(const QImage& frame, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0)
        throw Error("invalid screen size");
    const QImage scaled =
        frame.scaled(screenWidth, screenHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    if (scaled.isNull())
        throw Error("cannot scale the frame");

    QByteArray bytes(qsizetype(screenWidth) * screenHeight * kBytesPerPixel, '\0');
    for (int y = 0; y < screenHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < screenWidth; ++x) {
            const std::uint16_t pixel = toRgb565(line[x]);
            const qsizetype offset = (qsizetype(x) * screenHeight + y) * kBytesPerPixel;
            bytes[offset] = char(pixel >> 8);
            bytes[offset + 1] = char(pixel & 0xFF);
        }
    }
    return bytes;
}

std::vector<QByteArray> readGifFrames(const QString& path, int screenWidth, int screenHeight) {
    const GifAnimation animation = readGifFile(path, [&](QSize size) {
        checkGifSize(size.width(), size.height(), screenWidth, screenHeight);
    });
    std::vector<QByteArray> frames;
    frames.reserve(animation.frames.size());
    for (const QImage& frame : animation.frames)
        frames.push_back(frameToKeyboardBytes(frame, screenWidth, screenHeight));
    return frames;
}

} // namespace vantrel::media
