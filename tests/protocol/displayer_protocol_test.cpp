#include "protocol/displayer_protocol.h"
#include "protocol/error.h"
#include "support/bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace dp = displayerProtocol;

struct BuildRow {
    std::string name;
    std::function<Frame()> build;
    std::string frame; // the whole frame; missing bytes are zero
};

class DisplayerBuild : public testing::TestWithParam<BuildRow> {};

TEST_P(DisplayerBuild, FramesAreByteExact) {
    EXPECT_EQ(hexOf(toBytes(GetParam().build())), hexOf(reportOf(GetParam().frame)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayerBuild,
    testing::Values(BuildRow{"Info", [] { return dp::displayerInfo(); }, "0C 01"},
                    BuildRow{"ImageResourcesDefault", [] { return dp::imageResources(); },
                             "0C 02 00 00"},
                    // 64800 bytes per frame (240 x 135 x 2) as 32 bits little-endian.
                    BuildRow{"StartUploadSlot1", [] { return dp::displayerGif(1, 64, 64800); },
                             "0C 04 01 40 20 FD 00 00"},
                    BuildRow{"BootSlot1", [] { return dp::bootAnimation(1); }, "0C 05 01"},
                    // Size 0 means the data length; the unused data bytes are 0xFF.
                    BuildRow{"FlashSizeFromData",
                             [] {
                                 return dp::displayerFlash({0x010203, {0xAA, 0xBB, 0xCC}, 0});
                             },
                             "0C 03 03 02 01 00 03 00 AA BB CC " + repeated("FF", 53)},
                    BuildRow{"FlashExplicitSize",
                             [] {
                                 return dp::displayerFlash({65520, Bytes(56, 0x11), 16});
                             },
                             "0C 03 F0 FF 00 00 10 00 " + repeated("11", 56)}),
    [](const auto& info) { return info.param.name; });

TEST(DisplayerDecode, InfoAndStartAnswers) {
    EXPECT_EQ(dp::displayerInfoData(reportOf("0C 01 01 02")), (DisplayerInfo{1, 2, true}));
    EXPECT_FALSE(dp::displayerInfoData(reportOf("0C FF 00 00")).hasDisplay);
    EXPECT_TRUE(dp::displayerGifData(reportOf("0C 04 00 FF")).error);
    EXPECT_FALSE(dp::displayerGifData(reportOf("0C 04 00 00")).error);
    EXPECT_THROW(dp::displayerInfoData(bytesOf("0C 01 01")), Error);
    EXPECT_THROW(dp::displayerFlash({0, Bytes(57, 0), 0}), Error);
}

TEST(DisplayerPixels, Rgb565HighByteFirst) {
    EXPECT_EQ(hexOf(Bytes{dp::rgb565(255, 128, 16)[0], dp::rgb565(255, 128, 16)[1]}), "FC 02");
    EXPECT_EQ(hexOf(Bytes{dp::rgb565(0, 0, 0)[0], dp::rgb565(0, 0, 0)[1]}), "00 00");
    EXPECT_EQ(hexOf(Bytes{dp::rgb565(255, 255, 255)[0], dp::rgb565(255, 255, 255)[1]}), "FF FF");
}

TEST(DisplayerPixels, FramesAreStoredColumnByColumn) {
    // 2 x 3 picture, row-major RGBA; each pixel's red channel tells where it came from.
    const Bytes rgba = {
        0x08, 0, 0, 255, 0x10, 0, 0, 255, // (0,0) (1,0)
        0x18, 0, 0, 0,   0x20, 0, 0, 255, // (0,1) (1,1): alpha plays no part
        0x28, 0, 0, 255, 0x30, 0, 0, 255, // (0,2) (1,2)
    };
    // Column x = 0 first: (0,0), (0,1), (0,2), then column 1.
    EXPECT_EQ(hexOf(dp::encodeFrame(rgba, 2, 3)), "08 00 18 00 28 00 10 00 20 00 30 00");
    EXPECT_THROW(dp::encodeFrame(rgba, 3, 3), Error);
}

struct ScreenRow {
    int type;
    int slots;
    int width, height;
    std::size_t padded;
    std::size_t chunks;
    int lastChunkSize;
    int frameLimit;
};

class DisplayerScreens : public testing::TestWithParam<ScreenRow> {};

// Each frame is padded to a multiple of 4096 and cut into 56-byte chunks; the frame's last chunk
// carries its real length, and the next frame starts right after the padding.
TEST_P(DisplayerScreens, FrameChunksFollowThePadding) {
    const ScreenRow& row = GetParam();
    const auto size = dp::screenSize(row.type);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, (ScreenSize{row.width, row.height}));
    EXPECT_EQ(dp::frameLimit(row.type, row.slots), row.frameLimit);

    const std::size_t frameBytes = static_cast<std::size_t>(row.width * row.height * 2);
    EXPECT_EQ(dp::paddedFrameSize(frameBytes), row.padded);
    const Bytes frame(frameBytes, 0x5A);
    const auto second = static_cast<std::uint32_t>(row.padded);
    const auto chunks = dp::frameChunks(frame, second);
    ASSERT_EQ(chunks.size(), row.chunks);
    EXPECT_EQ(chunks.front().address, second);
    EXPECT_EQ(chunks.back().size, row.lastChunkSize);
    EXPECT_EQ(chunks.back().address + static_cast<std::uint32_t>(chunks.back().size), 2 * second);
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i)
        ASSERT_EQ(chunks[i].size, 56) << i;
    // Padding bytes are 0xFF, also in the unused tail of the last block.
    const std::size_t inLast = frameBytes % 56; // image bytes in the block holding the frame's end
    ASSERT_GT(inLast, 0U);
    const auto& straddling = chunks[frameBytes / 56];
    EXPECT_EQ(straddling.data[inLast - 1], 0x5A);
    EXPECT_EQ(straddling.data[inLast], 0xFF);
    EXPECT_EQ(chunks.back().data.back(), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Rows, DisplayerScreens,
                         testing::Values(ScreenRow{0, 1, 320, 172, 110592, 1975, 48, 75},
                                         ScreenRow{1, 2, 240, 135, 65536, 1171, 16, 64},
                                         ScreenRow{2, 2, 296, 240, 143360, 2560, 56, 29}));

TEST(DisplayerScreens, DisplayType1PaddingAndAddresses) {
    // 64800 bytes + 736 bytes of 0xFF = 65536; the last chunk at 65520 carries 16 bytes.
    const auto chunks = dp::frameChunks(Bytes(64800, 0), 0);
    EXPECT_EQ(chunks.back().address, 65520U);
    EXPECT_EQ(chunks.back().size, 16);
    EXPECT_EQ(hexOf(toBytes(dp::displayerFlash(chunks.back()))),
              hexOf(reportOf("0C 03 F0 FF 00 00 10 00 " + repeated("FF", 56))));
    // The chunk holding the frame's end: 8 image bytes (64792..64799), then padding.
    const auto& boundary = chunks[64792 / 56];
    EXPECT_EQ(boundary.address, 64792U);
    EXPECT_EQ(boundary.size, 56);
    EXPECT_EQ(hexOf(boundary.data), hexOf(bytesOf(repeated("00", 8) + repeated("FF", 48))));
}

TEST(DisplayerScreens, UnknownTypesAndSlotCounts) {
    EXPECT_FALSE(dp::screenSize(3).has_value());
    EXPECT_EQ(dp::frameLimit(3, 1), 20);
    EXPECT_EQ(dp::frameLimit(0, 3), 20);
    EXPECT_EQ(dp::paddedFrameSize(4096), 4096U); // already aligned: no padding
    EXPECT_TRUE(dp::frameChunks({}, 0).empty());
}

} // namespace
} // namespace vantrel
