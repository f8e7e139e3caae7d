/*
 * Walks the block structure of a GIF held in memory, noting the canvas size, frame areas and
 * delays without decompressing pixels, and works out from them what a decode would cost.
 * BlockReader keeps one position that only moves forward; scanGifLayout peeks at fields relative
 * to it and then skips the block. The resulting layout goes to checkGifDecodedSize, which throws
 * when the requested leading frames exceed the pixel budget.
 */
#include "features/media/gif_layout.h"

#include "protocol/error.h"

#include <algorithm>
#include <string>

namespace vantrel::media {

namespace {

// Logical screen descriptor: signature, canvas width and height, flags, background, aspect.
constexpr qsizetype kScreenDescriptorBytes = 13;
constexpr qsizetype kWidthOffset = 6;
constexpr qsizetype kHeightOffset = 8;
constexpr qsizetype kScreenFlagsOffset = 10;
// Image descriptor after its introducer: left, top, width, height, flags.
constexpr qsizetype kImageDescriptorBytes = 9;
// These offsets count from the byte after the introducer, which takeByte has already consumed.
constexpr qsizetype kImageWidthOffset = 4;
constexpr qsizetype kImageHeightOffset = 6;
constexpr qsizetype kImageFlagsOffset = 8;
constexpr qsizetype kLzwCodeSizeBytes = 1;
constexpr qsizetype kExtensionLabelBytes = 1;

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageIntroducer = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
// Graphic control extension: label, block size 4, flags, delay in hundredths of a second.
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
// Counted from the label at 0: the block size is at 1, the flags at 2 and the delay at 3 and 4.
// The six bytes also take in the transparent index at 5.
constexpr qsizetype kGraphicControlDelayOffset = 3;
constexpr qsizetype kGraphicControlBytes = 6;
constexpr int kMsPerDelayUnit = 10;
constexpr std::uint8_t kColourTableFlag = 0x80;
constexpr std::uint8_t kColourTableSizeBits = 0x07;
constexpr qsizetype kBytesPerColour = 3;

[[noreturn]] void refuse(const std::string& why) {
    throw Error(ErrorKind::BadInput, "cannot read the GIF: " + why);
}

// Forward cursor over the GIF's bytes. It keeps a reference, so the array must outlive it. byteAt
// and le16At do not check bounds: call require for the whole block before peeking into it.
class BlockReader {
public:
    explicit BlockReader(const QByteArray& data) : m_data(data) {}

    bool atEnd() const { return m_position >= m_data.size(); }
    qsizetype position() const { return m_position; }

    std::uint8_t byteAt(qsizetype offset) const {
        return static_cast<std::uint8_t>(m_data[m_position + offset]);
    }
    // The low byte comes first: 0x2C 0x01 gives 300.
    int le16At(qsizetype offset) const { return byteAt(offset) | (byteAt(offset + 1) << 8); }

    void require(qsizetype count) const {
        // Asking for exactly the bytes that are left is allowed.
        if (m_data.size() - m_position < count)
            refuse("the file ends inside a block");
    }
    void skip(qsizetype count) {
        require(count);
        m_position += count;
    }
    std::uint8_t takeByte() {
        require(1);
        return static_cast<std::uint8_t>(m_data[m_position++]);
    }

    // A colour table follows when the flags say so: 3 × 2^(size + 1) bytes.
    void skipColourTable(std::uint8_t flags) {
        // Size bits of 0 give 3 << 1 = 6 bytes for 2 colours; 7 gives 3 << 8 = 768 bytes for 256
        // colours.
        if (flags & kColourTableFlag)
            skip(kBytesPerColour << ((flags & kColourTableSizeBits) + 1));
    }

    // Data sub-blocks: a length byte and that many bytes, until a length of 0.
    void skipSubBlocks() {
        // Data that stops before the closing 0 is refused by takeByte or skip, so the loop cannot
        // run past the end.
        for (std::uint8_t length = takeByte(); length != 0; length = takeByte())
            skip(length);
    }

private:
    const QByteArray& m_data;
    qsizetype m_position = 0;
};

} // namespace

GifLayout scanGifLayout(const QByteArray& data) {
    // Shorter data yields a shorter signature, so an empty array fails the comparison below
    // without an out-of-range read.
    const QByteArray signature = data.left(6);
    if (signature != "GIF87a" && signature != "GIF89a")
        refuse("it is not a GIF file");
    BlockReader reader(data);
    reader.require(kScreenDescriptorBytes);
    GifLayout layout;
    layout.width = reader.le16At(kWidthOffset);
    layout.height = reader.le16At(kHeightOffset);
    const std::uint8_t screenFlags = reader.byteAt(kScreenFlagsOffset);
    // The fields above were read relative to byte 0; the cursor now moves to where the global
    // colour table may start.
    reader.skip(kScreenDescriptorBytes);
    reader.skipColourTable(screenFlags);

    // Holds the delay until the next image takes it, and is cleared there so that it does not
    // carry over to a frame without its own control block.
    int pendingDelayMs = 0;
    // A file that stops between blocks has simply lost its trailer.
    while (!reader.atEnd()) {
        const std::uint8_t introducer = reader.takeByte();
        if (introducer == kTrailer)
            break;
        if (introducer == kExtensionIntroducer) {
            reader.require(kExtensionLabelBytes);
            if (reader.byteAt(0) == kGraphicControlLabel) {
                reader.require(kGraphicControlBytes);
                // A stored 10 becomes 100 ms; the largest value, 65535, becomes 655350 ms and fits
                // an int.
                pendingDelayMs = reader.le16At(kGraphicControlDelayOffset) * kMsPerDelayUnit;
            }
            // Only the label is skipped, even for a graphic control block: its block size byte
            // then serves as an ordinary sub-block length, so all extensions share one path.
            reader.skip(kExtensionLabelBytes);
            reader.skipSubBlocks();
        } else if (introducer == kImageIntroducer) {
            reader.require(kImageDescriptorBytes);
            const auto width = std::uint64_t(reader.le16At(kImageWidthOffset));
            const auto height = std::uint64_t(reader.le16At(kImageHeightOffset));
            const std::uint8_t flags = reader.byteAt(kImageFlagsOffset);
            if (width == 0 || height == 0)
                refuse("frame " + std::to_string(layout.frameCount() + 1) + " has no pixels");
            reader.skip(kImageDescriptorBytes);
            reader.skipColourTable(flags);
            reader.skip(kLzwCodeSizeBytes);
            reader.skipSubBlocks();
            // Both lists grow together, after the whole frame has been walked, so an index means
            // the same frame in each.
            layout.framePixels.push_back(width * height);
            layout.frameDelaysMs.push_back(pendingDelayMs);
            pendingDelayMs = 0;
        } else {
            // The introducer has already been taken, so its own offset is one back.
            refuse("unknown block at byte " + std::to_string(reader.position() - 1));
        }
    }
    return layout;
}

std::uint64_t gifDecodedPixels(const GifLayout& layout, int frames) {
    const auto canvas = std::uint64_t(layout.width) * std::uint64_t(layout.height);
    const auto end = std::clamp(frames, 0, layout.frameCount());
    std::uint64_t total = 0;
    // On a 100 x 100 canvas, frames of 50 x 50 and 200 x 100 count as 10000 and 20000, 30000 in
    // all.
    for (int k = 0; k < end; ++k)
        total += std::max(canvas, layout.framePixels[std::size_t(k)]);
    return total;
}

void checkGifDecodedSize(const GifLayout& layout, int frames) {
    // Clamping here too lets the message name a real count: asking for 50 frames of a 12-frame GIF
    // reports 12.
    const int counted = std::clamp(frames, 0, layout.frameCount());
    const std::uint64_t pixels = gifDecodedPixels(layout, counted);
    if (pixels > kMaxGifDecodedPixels)
        throw Error(ErrorKind::BadInput,
                    "the GIF is too large to decode: " + std::to_string(counted) + " frame(s) of " +
                        std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                        " pixels make " + std::to_string(pixels) + " pixels, more than " +
                        std::to_string(kMaxGifDecodedPixels) +
                        "; use a smaller GIF or fewer frames");
}

} // namespace vantrel::media
