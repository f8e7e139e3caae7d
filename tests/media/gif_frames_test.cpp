/*
 * Checks GIF decoding, the size rule for the keyboard's screen and the conversion to RGB565 bytes,
 * using pictures small enough to work out by hand. decodeGif turns a file's bytes into composed
 * frames of full canvas size, and frameToKeyboardBytes turns one picture into the bytes for the
 * screen. readGifFrames covers the whole path from a file on disk, so its test reuses the GIF
 * whose composition is checked separately. Refusals are expected as Error, in two places with
 * their text.
 */
#include "features/media/gif_layout.h"
#include "features/media/gif_reader.h"
#include "features/media/screen_frames.h"
#include "media/media_test_files.h"
#include "protocol/error.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vantrel::media {
namespace {

using test::buildGif;
using test::GifFrameSpec;

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
// Zero alpha tells a pixel that was never drawn from opaque black, which would be 0xFF000000.
constexpr QRgb kNothing = 0x00000000;
// The entries carry no alpha byte, unlike the QRgb values above. Index 3 is white here, so white
// in a composed frame would show that its transparency had been ignored.
const std::vector<std::uint32_t> kPalette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
constexpr std::uint8_t R = 0, G = 1, B = 2, T = 3; // T is the transparent index

// Two frames on a 3 × 2 canvas. The first asks for its area to be restored to the background
// afterwards and the second only covers the right two columns: neither matters, transparent
// pixels of a frame always keep what the previous composed frame shows.
QByteArray twoFrameGif() {
    // After the pixels come the transparent index and the disposal, where 2 asks for the restore
    // and 0 asks for nothing.
    const GifFrameSpec first{0, 0, 3, 2, {R, T, G, B, R, T}, T, 2};
    const GifFrameSpec second{1, 0, 2, 2, {B, T, T, G}, T, 0};
    return buildGif(3, 2, kPalette, {first, second});
}

// Goes row by row, so the expected lists read in the same order as the pixels given to buildGif.
std::vector<QRgb> pixels(const QImage& image) {
    std::vector<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

TEST(GifReaderTest, TransparentPixelsKeepThePreviousComposedFrame) {
    const GifAnimation gif = decodeGif(twoFrameGif());
    EXPECT_EQ(gif.width, 3);
    EXPECT_EQ(gif.height, 2);
    ASSERT_EQ(gif.frames.size(), 2u);
    for (const QImage& frame : gif.frames)
        EXPECT_EQ(frame.size(), QSize(3, 2));
    // Never drawn: all zero.
    EXPECT_EQ(pixels(gif.frames[0]),
              (std::vector<QRgb>{kRed, kNothing, kGreen, kBlue, kRed, kNothing}));
    // The second frame starts at column 1. Its blue lands on (1,0) and its green on (2,1); its
    // other two pixels are transparent, so (2,0) stays green and (1,1) stays red.
    EXPECT_EQ(pixels(gif.frames[1]), (std::vector<QRgb>{kRed, kBlue, kGreen, kBlue, kRed, kGreen}));
}

TEST(GifReaderTest, ReadsInterlacedFramesAsQtDoes) {
    // A single opaque full-canvas frame leaves nothing to composition, so Qt's own GIF reader
    // must see the same picture.
    GifFrameSpec frame{0, 0, 5, 11, {}, -1, 0, true};
    for (int i = 0; i < 5 * 11; ++i)
        frame.pixels.push_back(std::uint8_t((i * 7 + i / 5) % 4));
    QByteArray data = buildGif(5, 11, kPalette, {frame});
    // QBuffer works on data without owning it, so data has to outlive the reader.
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    const QImage qt = reader.read();
    if (qt.isNull())
        GTEST_SKIP() << "Qt has no GIF reader here";
    const GifAnimation gif = decodeGif(data);
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(pixels(gif.frames[0]), pixels(qt.convertToFormat(QImage::Format_ARGB32)));
}

TEST(GifReaderTest, RefusesDataThatIsNotAGif) {
    EXPECT_THROW(decodeGif(QByteArray("GIF89a")), Error);
    EXPECT_THROW(decodeGif(QByteArray("\x89PNG\r\n\x1a\n0000000000", 18)), Error);
    QByteArray truncated = twoFrameGif();
    // The last 12 bytes are the trailer, 6 bytes of image data and the last 5 of the second image
    // descriptor, so the file now ends inside that descriptor, right after its left and top
    // fields.
    truncated.chop(12);
    EXPECT_THROW(decodeGif(truncated), Error);
    // A GIF without frames is well formed: it gives an empty animation, not an error.
    const GifAnimation empty = decodeGif(buildGif(4, 4, kPalette, {}));
    EXPECT_TRUE(empty.frames.empty());
}

TEST(ScreenFramesTest, SizeMustCoverTheScreenAndNotExceed600BothWays) {
    struct Row {
        int width;
        int height;
        bool fits;
    };
    // 319 × 172 and 320 × 171 are each one pixel short of the screen. The limit of 600 refuses a
    // picture only when both sides exceed it: 601 × 601 fails, while 601 × 600 and 700 × 400 pass.
    const Row rows[] = {
        {320, 172, true}, {319, 172, false}, {320, 171, false}, {700, 700, false}, {700, 400, true},
        {400, 700, true}, {600, 600, true},  {601, 601, false}, {601, 600, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(gifSizeFits(row.width, row.height, 320, 172), row.fits)
            << row.width << " × " << row.height;

    try {
        checkGifSize(700, 700, 320, 172);
        ADD_FAILURE() << "700 × 700 was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "GIF resolution does not meet requirements. Width should be 320px, "
                            "height should be 172px. Current resolution: 700×700");
    }
}

TEST(ScreenFramesTest, PixelsAreRgb565HighByteFirstColumnByColumn) {
    // Red keeps 5 bits, green 6 and blue 5: 255 >> 3 = 31, 128 >> 2 = 32 and 16 >> 3 = 2, which
    // make 0xF800 | 0x0400 | 0x0002.
    EXPECT_EQ(toRgb565(qRgb(255, 128, 16)), 0xFC02);
    EXPECT_EQ(toRgb565(qRgba(255, 128, 16, 0)), 0xFC02); // alpha ignored
    EXPECT_EQ(toRgb565(qRgb(255, 255, 255)), 0xFFFF);
    // Low bits are cut off, not rounded: 7 >> 3 and 3 >> 2 are both 0.
    EXPECT_EQ(toRgb565(qRgb(7, 3, 7)), 0x0000);

    // 2 wide, 3 high: pixel (x, y) lands at (x × 3 + y) × 2.
    QImage image(2, 3, QImage::Format_ARGB32);
    const QRgb colours[3][2] = {{qRgb(255, 128, 16), qRgb(0, 0, 255)},
                                {qRgb(0, 255, 0), qRgb(255, 255, 255)},
                                {qRgb(255, 0, 0), qRgb(0, 0, 0)}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixel(x, y, colours[y][x]);
    // The table above is laid out in rows, so the expected values follow it downwards: the left
    // column gives the first three, the right column the last three.
    const QByteArray bytes = frameToKeyboardBytes(image, 2, 3);
    EXPECT_EQ(bytes.toHex(), QByteArray("fc02"
                                        "07e0"
                                        "f800"
                                        "001f"
                                        "ffff"
                                        "0000"));
}

TEST(ScreenFramesTest, FramesAreScaledToExactlyTheScreen) {
    // Left half red, right half blue, squeezed to 2 × 1 without keeping the aspect ratio.
    QImage image(4, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, x < 2 ? kRed : kBlue);
    // The border between the colours falls exactly between the two output pixels, so neither value
    // is a blend.
    EXPECT_EQ(frameToKeyboardBytes(image, 2, 1).toHex(), QByteArray("f800"
                                                                    "001f"));
    EXPECT_EQ(frameToKeyboardBytes(image, 8, 8).size(), 8 * 8 * 2);
}

TEST(ScreenFramesTest, ReadsAGifFileIntoKeyboardFrames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anim.gif"));
    ASSERT_TRUE(test::writeFile(path, twoFrameGif()));

    const std::vector<QByteArray> frames = readGifFrames(path, 3, 2).frames;
    ASSERT_EQ(frames.size(), 2u);
    // Column by column: (0,0) (0,1) (1,0) (1,1) (2,0) (2,1); untouched pixels are black.
    EXPECT_EQ(frames[0].toHex(), QByteArray("f800"
                                            "001f"
                                            "0000"
                                            "f800"
                                            "07e0"
                                            "0000"));
    // Only the third and sixth values differ from the first frame: (1,0) has become blue and (2,1)
    // green.
    EXPECT_EQ(frames[1].toHex(), QByteArray("f800"
                                            "001f"
                                            "001f"
                                            "f800"
                                            "07e0"
                                            "07e0"));

    try {
        readGifFrames(path, 4, 2);
        ADD_FAILURE() << "a GIF narrower than the screen was taken";
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("Current resolution: 3×2"), std::string::npos) << e.text();
    }
    EXPECT_THROW(readGifFrames(dir.filePath(QStringLiteral("missing.gif")), 3, 2), Error);
}

} // namespace
} // namespace vantrel::media

TEST(GifLayout, FrameDelaysComeFromTheGraphicControlExtensions) {
    const QByteArray gif = vantrel::test::buildGif(2, 1, {0x000000, 0xFFFFFF},
                                                   {{0, 0, 2, 1, {0, 1}}, {0, 0, 2, 1, {1, 0}}});
    const vantrel::media::GifLayout layout = vantrel::media::scanGifLayout(gif);
    // buildGif gives each frame a delay of 10, which GIF counts in hundredths of a second, hence
    // 100 ms.
    EXPECT_EQ(layout.frameDelaysMs, (std::vector<int>{100, 100}));
}
