// Hostile GIFs: headers that claim huge canvases, frames larger than the canvas or many frames
// are refused from their headers before anything is decoded, and only the frames that will be
// sent are decoded.

#include "features/media/gif_layout.h"
#include "features/media/gif_reader.h"
#include "features/media/screen_frames.h"
#include "media/media_test_files.h"
#include "protocol/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace vantrel::media {
namespace {

using test::buildGif;
using test::GifFrameSpec;

const std::vector<std::uint32_t> kPalette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// `count` one-pixel frames on a canvas of the given size: a few bytes each, whatever the canvas.
QByteArray dotFrames(int width, int height, int count, GifFrameSpec dot = {0, 0, 1, 1, {1}}) {
    return buildGif(width, height, kPalette, std::vector<GifFrameSpec>(std::size_t(count), dot));
}

TEST(GifLimitsTest, LayoutComesFromTheHeadersAlone) {
    const GifLayout layout = scanGifLayout(dotFrames(600, 65535, 40));
    EXPECT_EQ(layout.width, 600);
    EXPECT_EQ(layout.height, 65535);
    EXPECT_EQ(layout.frameCount(), 40);
    EXPECT_EQ(gifDecodedPixels(layout, 2), 2ULL * 600 * 65535);
}

TEST(GifLimitsTest, DecodedSizeIsCheckedBeforeDecoding) {
    struct Row {
        const char* name;
        QByteArray gif;
        GifFrameRange range;
        const char* refusal; // nullptr: decoded
        int frames;          // composed frames handed out
    };
    const Row rows[] = {
        // 626 bytes in the wild, 6.3 GB once decoded.
        {"tall canvas", dotFrames(600, 65535, 40), {}, "40 frame(s) of 600 x 65535 pixels", 0},
        {"frame larger than the canvas",
         dotFrames(320, 200, 1, {0, 0, 65535, 65535, {1}}),
         {},
         "1 frame(s) of 320 x 200",
         0},
        {"many frames, all of them", dotFrames(320, 200, 1000), {}, "1000 frame(s)", 0},
        {"many frames, the first five", dotFrames(320, 200, 1000), {0, 5}, nullptr, 5},
        // The frames before the range are composed too, so they count.
        {"many frames, the last ten", dotFrames(320, 200, 1000), {990, 10}, "1000 frame(s)", 0},
        {"a range past the end", dotFrames(320, 200, 3), {5, 2}, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            const GifAnimation gif = decodeGif(row.gif, {}, row.range);
            EXPECT_EQ(row.refusal, nullptr) << "decoded";
            EXPECT_EQ(int(gif.frames.size()), row.frames);
            EXPECT_EQ(gif.totalFrames, scanGifLayout(row.gif).frameCount());
        } catch (const Error& e) {
            ASSERT_NE(row.refusal, nullptr) << e.text();
            EXPECT_EQ(e.kind(), ErrorKind::BadInput);
            EXPECT_NE(e.text().find("the GIF is too large to decode"), std::string::npos)
                << e.text();
            EXPECT_NE(e.text().find(row.refusal), std::string::npos) << e.text();
        }
    }
}

TEST(GifLimitsTest, OnlyTheFramesSentAreConvertedForTheScreen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.gif"));
    ASSERT_TRUE(test::writeFile(path, dotFrames(8, 4, 100000)));
    const ScreenFrames sent = readGifFrames(path, 8, 4, GifFrameRange{2, 3});
    EXPECT_EQ(sent.totalFrames, 100000);
    ASSERT_EQ(sent.frames.size(), 3u);
    EXPECT_EQ(sent.frames[0].size(), 8 * 4 * 2);
}

TEST(GifLimitsTest, FileLargerThanAnyDecodableGifIsRefusedUnread) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("huge.gif")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dotFrames(320, 200, 1));
    ASSERT_TRUE(file.resize(kMaxGifFileBytes + 1)); // sparse: no disk is used
    file.close();
    try {
        readGifFrames(file.fileName(), 320, 172);
        ADD_FAILURE() << "taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::BadInput);
        EXPECT_NE(e.text().find("a GIF may be at most"), std::string::npos) << e.text();
    }
}

} // namespace
} // namespace vantrel::media
