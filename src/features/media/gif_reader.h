#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

namespace vantrel::media {

// An animated GIF with every frame composed onto the full canvas (ARGB32): a fully
// transparent pixel of a frame keeps the colour of the previous composed frame, all zero
// before the first. Disposal methods and delays are not used.
struct GifAnimation {
    int width = 0;
    int height = 0;
    std::vector<QImage> frames;
};

// The canvas size from the GIF's header, without decoding anything (for size checks before
// the frames are composed). Throws vantrel::Error when the data is not a GIF.
QSize gifCanvasSize(const QByteArray& data);

// Called with the canvas size before any frame is composed; throws to refuse the GIF.
using GifSizeCheck = std::function<void(QSize)>;

// Throws vantrel::Error when the data is not a readable GIF.
GifAnimation decodeGif(const QByteArray& data, const GifSizeCheck& checkSize = {});
GifAnimation readGifFile(const QString& path, const GifSizeCheck& checkSize = {});

} // namespace vantrel::media
