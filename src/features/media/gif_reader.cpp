#include "features/media/gif_reader.h"

#include "protocol/error.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <string>

namespace vantrel::media {

namespace {

constexpr QRgb kOpaque = 0xFF000000u;
// Header: "GIF87a" or "GIF89a", then the canvas width and height, 16 bits little-endian.
constexpr qsizetype kSignatureBytes = 6;
constexpr qsizetype kWidthOffset = 6;
constexpr qsizetype kHeightOffset = 8;
constexpr qsizetype kSizeEnd = 10;

int le16At(const QByteArray& data, qsizetype offset) {
    return std::uint8_t(data[offset]) | (std::uint8_t(data[offset + 1]) << 8);
}

struct ByteSource {
    const QByteArray& data;
    qsizetype position = 0;
};

int readFromSource(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<ByteSource*>(gif->UserData);
    const auto count = int(std::min<qsizetype>(length, source->data.size() - source->position));
    std::memcpy(out, source->data.constData() + source->position, std::size_t(count));
    source->position += count;
    return count;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

[[noreturn]] void fail(int giflibError) {
    const char* cause = GifErrorString(giflibError);
    throw Error(ErrorKind::BadInput,
                std::string("cannot read the GIF: ") + (cause ? cause : "unknown error"));
}

int transparentIndexOf(GifFileType* gif, int frame) {
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, frame, &control) != GIF_OK)
        return NO_TRANSPARENT_COLOR;
    return control.TransparentColor;
}

// Draws the opaque pixels of one frame over the canvas; transparent ones (and indexes past the
// colour table) leave what the previous frames put there.
void drawFrame(GifFileType* gif, int index, QImage& canvas) {
    const SavedImage& image = gif->SavedImages[index];
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours)
        throw Error(ErrorKind::BadInput, "cannot read the GIF: a frame has no colour table");
    const int transparent = transparentIndexOf(gif, index);

    const int left = std::max(desc.Left, 0);
    const int top = std::max(desc.Top, 0);
    const int right = std::min(desc.Left + desc.Width, canvas.width());
    const int bottom = std::min(desc.Top + desc.Height, canvas.height());
    for (int y = top; y < bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        const GifByteType* row = image.RasterBits + std::size_t(y - desc.Top) * desc.Width;
        for (int x = left; x < right; ++x) {
            const int colourIndex = row[x - desc.Left];
            if (colourIndex == transparent || colourIndex >= colours->ColorCount)
                continue;
            const GifColorType& colour = colours->Colors[colourIndex];
            line[x] = kOpaque | qRgb(colour.Red, colour.Green, colour.Blue);
        }
    }
}

} // namespace

QSize gifCanvasSize(const QByteArray& data) {
    const QByteArray signature = data.left(kSignatureBytes);
    if (data.size() < kSizeEnd || (signature != "GIF87a" && signature != "GIF89a"))
        fail(D_GIF_ERR_NOT_GIF_FILE);
    return QSize(le16At(data, kWidthOffset), le16At(data, kHeightOffset));
}

GifAnimation decodeGif(const QByteArray& data, const GifSizeCheck& checkSize) {
    const QSize size = gifCanvasSize(data);
    if (checkSize)
        checkSize(size);
    ByteSource source{data};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readFromSource, &error));
    if (!gif)
        fail(error);
    // giflib reports a well-formed file without images as an error; it simply has no frames.
    if (DGifSlurp(gif.get()) != GIF_OK &&
        !(gif->Error == D_GIF_ERR_NO_IMAG_DSCR && gif->ImageCount == 0))
        fail(gif->Error);

    GifAnimation animation;
    animation.width = gif->SWidth;
    animation.height = gif->SHeight;
    if (gif->ImageCount == 0)
        return animation;

    QImage canvas(animation.width, animation.height, QImage::Format_ARGB32);
    if (canvas.isNull())
        throw Error(ErrorKind::BadInput, "cannot read the GIF: the canvas is too large");
    canvas.fill(0u); // transparent black
    for (int index = 0; index < gif->ImageCount; ++index) {
        drawFrame(gif.get(), index, canvas);
        animation.frames.push_back(canvas.copy());
    }
    return animation;
}

GifAnimation readGifFile(const QString& path, const GifSizeCheck& checkSize) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
    return decodeGif(file.readAll(), checkSize);
}

} // namespace vantrel::media
