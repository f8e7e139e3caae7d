#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <limits>
#include <vector>

namespace vantrel::media {

// Which frames to compose: from `first` (counted from 0) on, at most `count`. Frames before
// `first` are still decoded (each builds on the previous one) but not handed out.
struct GifFrameRange {
    int first = 0;
    int count = std::numeric_limits<int>::max();
};

// An animated GIF with frames composed onto the full canvas (ARGB32): a fully transparent pixel
// of a frame keeps the colour of the previous composed frame, all zero before the first.
// Disposal methods and delays are not used. `frames` holds the frames of the range asked for;
// `totalFrames` counts every frame of the file.
struct GifAnimation {
    int width = 0;
    int height = 0;
    int totalFrames = 0;
    std::vector<QImage> frames;
};

// The canvas size from the GIF's header, without decoding anything (for size checks before
// the frames are composed). Throws vantrel::Error when the data is not a GIF.
QSize gifCanvasSize(const QByteArray& data);

// Called with the canvas size before any frame is composed; throws to refuse the GIF.
using GifSizeCheck = std::function<void(QSize)>;
// Given each composed frame of the range with its index in the file; the canvas is reused.
using GifFrameSink = std::function<void(int index, const QImage& canvas)>;

// Checks the canvas size, reads the headers, refuses the GIF when the frames up to the end of
// the range cost more to decode than kMaxGifDecodedPixels (see gif_layout.h), then decodes
// those frames only, handing the ones of the range to `sink`. Yields the number of frames in
// the file. Failures are vantrel::Error (BadInput for a GIF that cannot be read or is too large).
int composeGifFrames(const QByteArray& data, const GifSizeCheck& checkSize, GifFrameRange range,
                     const GifFrameSink& sink);

// The same, keeping the composed frames of the range.
GifAnimation decodeGif(const QByteArray& data, const GifSizeCheck& checkSize = {},
                       GifFrameRange range = {});
GifAnimation readGifFile(const QString& path, const GifSizeCheck& checkSize = {},
                         GifFrameRange range = {});

// The bytes of a GIF file; refuses (BadInput) a file larger than any GIF worth decoding.
QByteArray readGifBytes(const QString& path);

} // namespace vantrel::media
