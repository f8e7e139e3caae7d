/*
 * Turns pictures, above all the frames of a GIF file, into the pixel bytes the keyboard's screen
 * takes. readGifFrames drives the rest: the size check runs before any frame is composed, then
 * each composed canvas is scaled and encoded at once. Nothing is kept between calls, and failures
 * leave as exceptions, so a caller never receives a partial list.
 */
#include "features/media/screen_frames.h"

#include "features/media/media_texts.h"
#include "protocol/displayer_protocol.h"
#include "protocol/error.h"

#include <span>

namespace vantrel::media {

// The upper limit refuses a GIF when both sides exceed it: for a 320×240 screen 1200×500 passes,
// 601×601 does not, and 300×300 fails for not covering the width.
bool gifSizeFits(int gifWidth, int gifHeight, int screenWidth, int screenHeight) {
    const bool coversScreen = gifWidth >= screenWidth && gifHeight >= screenHeight;
    const bool tooLarge = gifWidth > kMaxGifSide && gifHeight > kMaxGifSide;
    return coversScreen && !tooLarge;
}

QString gifResolutionErrorText(int gifWidth, int gifHeight, int screenWidth, int screenHeight) {
    // The replacements run one after another over the whole text, which works because the inserted
    // values are plain numbers and cannot form a later placeholder.
    return QString::fromUtf8(text::kGifResolution)
        .replace(QStringLiteral("{width}"), QString::number(screenWidth))
        .replace(QStringLiteral("{height}"), QString::number(screenHeight))
        .replace(QStringLiteral("{currentWidth}"), QString::number(gifWidth))
        .replace(QStringLiteral("{currentHeight}"), QString::number(gifHeight));
}

void checkGifSize(int gifWidth, int gifHeight, int screenWidth, int screenHeight) {
    if (!gifSizeFits(gifWidth, gifHeight, screenWidth, screenHeight))
        throw Error(
            ErrorKind::BadInput,
            gifResolutionErrorText(gifWidth, gifHeight, screenWidth, screenHeight).toStdString());
}

std::uint16_t toRgb565(QRgb colour) {
    const auto pixel = displayerProtocol::rgb565(lowByte(qRed(colour)), lowByte(qGreen(colour)),
                                                 lowByte(qBlue(colour)));
    // The encoder yields the high byte first, so the two bytes are swapped for fromLe16.
    return fromLe16(pixel[1], pixel[0]);
}

QByteArray frameToKeyboardBytes(const QImage& frame, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0)
        throw Error(ErrorKind::BadInput, "invalid screen size");
    // RGBA8888 lays the channels out byte by byte, as the protocol's encoder reads them; its
    // 4-byte pixels leave no padding at the end of a line.
    const QImage scaled =
        frame.scaled(screenWidth, screenHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGBA8888);
    // Scaling a null picture gives a null picture, so an empty frame ends up here too.
    if (scaled.isNull())
        throw Error("cannot scale the frame");
    // The span only views the pixels of `scaled`, which must stay alive until encodeFrame returns.
    const std::span<const std::uint8_t> rgba(scaled.constBits(),
                                             static_cast<std::size_t>(scaled.sizeInBytes()));
    const Bytes bytes = displayerProtocol::encodeFrame(rgba, screenWidth, screenHeight);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

ScreenFrames readGifFrames(const QString& path, int screenWidth, int screenHeight,
                           GifFrameRange range) {
    ScreenFrames out;
    out.totalFrames = composeGifFrames(
        readGifBytes(path),
        [&](QSize size) { checkGifSize(size.width(), size.height(), screenWidth, screenHeight); },
        range,
        [&](int, const QImage& canvas) {
            // The canvas is reused for the next frame, so it is converted here rather than stored.
            out.frames.push_back(frameToKeyboardBytes(canvas, screenWidth, screenHeight));
        });
    return out;
}

} // namespace vantrel::media
