/*
 * Decodes a GIF held in memory into full-canvas images: giflib reads the data and this code
 * composes the frames. composeGifFrames checks the canvas size, scans the block layout and checks
 * the decoding cost before it allocates the canvas or opens giflib. Frames are drawn in file order
 * over one canvas, starting at frame 0 even when the wanted range begins later, since each one
 * builds on the pixels already there. The sink gets a reference to that canvas, which later frames
 * draw over, so decodeGif keeps copies.
 */
#include "features/media/gif_reader.h"

#include "features/media/gif_layout.h"
#include "protocol/error.h"

#include <QFile>
#include <algorithm>
#include <array>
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

// The four passes of an interlaced image: first row and step of each.
struct InterlacePass {
    int start;
    int step;
};
constexpr std::array<InterlacePass, 4> kInterlacePasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// Does no bounds check; gifCanvasSize makes sure of the length before calling it.
int le16At(const QByteArray& data, qsizetype offset) {
    return std::uint8_t(data[offset]) | (std::uint8_t(data[offset + 1]) << 8);
}

// What giflib's UserData points to: the bytes and how many have been handed out. It refers to the
// caller's array, so both the array and this object must outlive the open GIF.
struct ByteSource {
    const QByteArray& data;
    qsizetype position = 0;
};

// giflib's read callback. Near the end it hands over what is left and returns that smaller count,
// which giflib treats as a failed read: with 3 bytes left and 10 asked for, it copies 3 and
// returns 3.
int readFromSource(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<ByteSource*>(gif->UserData);
    const auto count = int(std::min<qsizetype>(length, source->data.size() - source->position));
    std::memcpy(out, source->data.constData() + source->position, std::size_t(count));
    source->position += count;
    return count;
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        // A deleter has no way to report a failed close, and throwing from it would end the
        // program, so the code is dropped.
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

[[noreturn]] void fail(int giflibError) {
    // The string is null for a code giflib does not know, hence the fallback text.
    const char* cause = GifErrorString(giflibError);
    throw Error(ErrorKind::BadInput,
                std::string("cannot read the GIF: ") + (cause ? cause : "unknown error"));
}

void check(GifFileType* gif, int status) {
    if (status == GIF_ERROR)
        fail(gif->Error);
}

// The rows of an image in the order they are stored.
std::vector<int> storedRowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // A height of 10 gives rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row exactly
    // once.
    for (const InterlacePass& pass : kInterlacePasses)
        for (int y = pass.start; y < height; y += pass.step)
            rows.push_back(y);
    return rows;
}

// Reads an extension; yields the transparent index a graphic control block sets for the next
// frame, or `transparent` unchanged.
int readExtension(GifFileType* gif, int transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    check(gif, DGifGetExtension(gif, &code, &block));
    GraphicsControlBlock control{};
    // giflib puts the sub-block's length in block[0] and its data after it. A control block
    // without a transparent colour yields NO_TRANSPARENT_COLOR, which replaces an index set
    // earlier.
    if (code == GRAPHICS_EXT_FUNC_CODE && block &&
        DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        transparent = control.TransparentColor;
    // The rest of the extension must be read even when it is of no interest, or the next record
    // type would be taken from the middle of its data. giflib sets block to null at the end.
    while (block)
        check(gif, DGifGetExtensionNext(gif, &block));
    return transparent;
}

// Decodes the image whose descriptor was just read, line by line, and draws its opaque pixels
// over the canvas; transparent ones (and indexes past the colour table) leave what the previous
// frames put there.
void drawFrame(GifFileType* gif, int transparent, QImage& canvas) {
    const GifImageDesc& desc = gif->Image;
    // A frame's own colour table takes precedence over the global one.
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours)
        throw Error(ErrorKind::BadInput, "cannot read the GIF: a frame has no colour table");
    std::vector<GifPixelType> line(std::size_t(desc.Width));
    // Limits drawing to the part of the frame that lies on the canvas: Left 90 and Width 20 on a
    // canvas 100 wide cover x 90 to 99, which are line indexes 0 to 9.
    const int left = std::max(desc.Left, 0);
    const int right = std::min(desc.Left + desc.Width, canvas.width());
    for (const int row : storedRowOrder(desc.Height, desc.Interlace)) {
        // The line is decoded before the row is tested, because the compressed data cannot be
        // skipped row by row: a row off the canvas still has to be consumed.
        check(gif, DGifGetLine(gif, line.data(), desc.Width));
        const int y = desc.Top + row;
        if (y < 0 || y >= canvas.height())
            continue;
        auto* target = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = left; x < right; ++x) {
            const int colourIndex = line[std::size_t(x - desc.Left)];
            // NO_TRANSPARENT_COLOR is negative, so without a transparent index no pixel matches
            // the first test.
            if (colourIndex == transparent || colourIndex >= colours->ColorCount)
                continue;
            const GifColorType& colour = colours->Colors[colourIndex];
            target[x] = kOpaque | qRgb(colour.Red, colour.Green, colour.Blue);
        }
    }
}

// Composes frames 0 to end − 1 in order; those from `first` on go to the sink.
void composeFrames(GifFileType* gif, int first, int end, QImage& canvas, const GifFrameSink& sink) {
    int index = 0;
    // Lives across loop turns because the control block arrives as a record of its own, ahead of
    // the image it applies to.
    int transparent = NO_TRANSPARENT_COLOR;
    while (index < end) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        check(gif, DGifGetRecordType(gif, &type));
        if (type == TERMINATE_RECORD_TYPE)
            return;
        if (type == EXTENSION_RECORD_TYPE) {
            transparent = readExtension(gif, transparent);
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            check(gif, DGifGetImageDesc(gif));
            drawFrame(gif, transparent, canvas);
            transparent = NO_TRANSPARENT_COLOR; // a control block applies to one frame
            // Frames before `first` are drawn but not handed over; the index passed on counts from
            // the start of the file, not of the range.
            if (index >= first && sink)
                sink(index, canvas);
            ++index;
        }
    }
}

} // namespace

QSize gifCanvasSize(const QByteArray& data) {
    const QByteArray signature = data.left(kSignatureBytes);
    // The two sizes end at byte 10, so shorter data is refused before they are read.
    if (data.size() < kSizeEnd || (signature != "GIF87a" && signature != "GIF89a"))
        fail(D_GIF_ERR_NOT_GIF_FILE);
    return QSize(le16At(data, kWidthOffset), le16At(data, kHeightOffset));
}

int composeGifFrames(const QByteArray& data, const GifSizeCheck& checkSize, GifFrameRange range,
                     const GifFrameSink& sink) {
    const QSize size = gifCanvasSize(data);
    // Comes before the block scan, so the caller can refuse a canvas with its own error first.
    if (checkSize)
        checkSize(size);
    const GifLayout layout = scanGifLayout(data);
    const int first = std::clamp(range.first, 0, layout.frameCount());
    // With 10 frames, first 8 and count 5 give end 10; a first of 20 is clamped to 10 and leaves
    // an empty range.
    const int end = first + std::clamp(range.count, 0, layout.frameCount() - first);
    // The cost is counted up to `end` from frame 0, not from `first`, because the earlier frames
    // are decoded too.
    checkGifDecodedSize(layout, end);
    // An empty range still reports how many frames the file has, without decoding one.
    if (end == first)
        return layout.frameCount();

    QImage canvas(layout.width, layout.height, QImage::Format_ARGB32);
    if (canvas.isNull())
        throw Error(ErrorKind::BadInput, "cannot read the GIF: its canvas has no pixels");
    canvas.fill(0u); // transparent black

    // Declared before the giflib handle so that it is destroyed after it.
    ByteSource source{data};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, readFromSource, &error));
    if (!gif)
        fail(error);
    composeFrames(gif.get(), first, end, canvas, sink);
    return layout.frameCount();
}

GifAnimation decodeGif(const QByteArray& data, const GifSizeCheck& checkSize, GifFrameRange range) {
    GifAnimation animation;
    const QSize size = gifCanvasSize(data);
    animation.width = size.width();
    animation.height = size.height();
    // This is the count for the whole file, which may be larger than the number of images kept for
    // the range.
    animation.totalFrames =
        composeGifFrames(data, checkSize, range, [&animation](int, const QImage& canvas) {
            animation.frames.push_back(canvas.copy());
        });
    return animation;
}

QByteArray readGifBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("cannot open " + path.toStdString() + ": " + file.errorString().toStdString());
    // Tested before readAll, so an oversized file is not loaded into memory.
    if (file.size() > kMaxGifFileBytes)
        throw Error(ErrorKind::BadInput, path.toStdString() + " is " + std::to_string(file.size()) +
                                             " bytes; a GIF may be at most " +
                                             std::to_string(kMaxGifFileBytes) + " bytes");
    return file.readAll();
}

GifAnimation readGifFile(const QString& path, const GifSizeCheck& checkSize, GifFrameRange range) {
    return decodeGif(readGifBytes(path), checkSize, range);
}

} // namespace vantrel::media
