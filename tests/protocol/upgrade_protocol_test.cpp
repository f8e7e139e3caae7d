/*
 * Checks the firmware upgrade commands, above all how an image is cut into write chunks. A chunk
 * is taken from the image at an offset, turned into a frame with its address and length, and its
 * end is fed to the progress calculation. The helpers use images whose bytes follow their
 * position, so a misplaced chunk is visible in its data. Image size limits and the validation
 * answer are checked separately.
 */
#include "protocol/error.h"
#include "protocol/upgrade_protocol.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace up = upgradeProtocol;

// Pads the given leading bytes with zeros to a full frame, so the unused tail is compared as well.
std::string frameHex(std::string_view head) {
    return hexOf(reportOf(head));
}

// An image whose byte i is i (mod 256), so a chunk's bytes show where they came from.
Bytes countingImage(std::size_t size) {
    Bytes image(size);
    // The start value is an 8-bit unsigned integer, so counting wraps from 255 to 0 and the
    // pattern repeats every 256 bytes.
    std::iota(image.begin(), image.end(), std::uint8_t{0});
    return image;
}

// Every chunk of an image, built one by one as the upgrade sends them.
std::vector<FlashChunk> allChunks(const Bytes& image) {
    std::vector<FlashChunk> chunks;
    // An empty image never enters the loop and gives no chunks, which must agree with
    // flashChunkCount(0).
    for (std::size_t offset = 0; offset < image.size(); offset += up::kChunkSize)
        chunks.push_back(up::flashChunkAt(image, offset));
    // EXPECT is usable here because it continues after a failure; ASSERT would return without a
    // value, which doesn't compile in a function that returns one.
    EXPECT_EQ(chunks.size(), up::flashChunkCount(image.size()));
    return chunks;
}

struct BuilderRow {
    const char* name;
    std::function<Frame()> build;
    std::string expected;
};

class UpgradeBuilders : public testing::TestWithParam<BuilderRow> {};

TEST_P(UpgradeBuilders, BuildsExactFrame) {
    EXPECT_EQ(hexOf(toBytes(GetParam().build())), frameHex(GetParam().expected));
}

const BuilderRow kBuilderRows[] = {
    {"AppToBoot", [] { return up::appToBoot(); }, "08 01"},
    {"ValiDate", [] { return up::getValiDate(); }, "08 03"},
    {"BootToApp", [] { return up::bootToApp(); }, "08 04"},
    // The chunk at 74536 (0x12328): address little-endian at bytes 2-5.
    {"ChunkAt74536",
     [] {
         return up::getFlash({74536, {0xAA, 0xBB}});
     },
     "08 02 28 23 01 00 02 00 AA BB"},
    {"ShortChunkLeavesTheRestZero",
     [] {
         return up::getFlash({0, {0x01}});
     },
     "08 02 00 00 00 00 01 00 01"},
};

// The name generator has to return a std::string, hence the conversion from const char*.
INSTANTIATE_TEST_SUITE_P(Frames, UpgradeBuilders, testing::ValuesIn(kBuilderRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpgradeProtocol, FullChunkFillsTheFrameExactly) {
    const Bytes data(up::kChunkSize, 0xEE);
    // 8 leading bytes plus 56 of data are exactly 64. The length 56 appears as 38 00, and the
    // uneven address bytes reveal their order.
    const Frame frame = up::getFlash({0x01020304, data});
    EXPECT_EQ(hexOf(Bytes(frame.begin(), frame.begin() + 8)), "08 02 04 03 02 01 38 00");
    EXPECT_EQ(Bytes(frame.begin() + 8, frame.end()), data);
}

TEST(UpgradeProtocol, RefusesEmptyAndOversizedChunks) {
    // An empty chunk is an error, not a frame of length 0. One byte over kChunkSize would not fit
    // the frame.
    EXPECT_THROW(up::getFlash({0, {}}), Error);
    EXPECT_THROW(up::getFlash({0, Bytes(up::kChunkSize + 1, 0)}), Error);
}

// A 120-byte image: chunks at 0, 56 and 112 of 56, 56 and 8 bytes, progress 46, 93 and 100 %.
TEST(UpgradeProtocol, ImageOf120BytesIsWrittenInThreeChunks) {
    struct Row {
        std::uint32_t address;
        std::size_t length;
        int percentage;
    };
    const std::vector<Row> expected = {{0, 56, 46}, {56, 56, 93}, {112, 8, 100}};
    const Bytes image = countingImage(120);
    const auto chunks = allChunks(image);
    ASSERT_EQ(chunks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chunks[i].address, expected[i].address);
        ASSERT_EQ(chunks[i].data.size(), expected[i].length);
        // Works because these addresses are below 256, where the byte value equals the offset.
        EXPECT_EQ(chunks[i].data.front(), expected[i].address);
        // Progress counts the bytes done after the chunk, rounded down: 56 / 120 is 46.6 and gives
        // 46, 112 / 120 is 93.3 and gives 93.
        const auto progress =
            up::writingProgress(chunks[i].address + chunks[i].data.size(), image.size());
        EXPECT_EQ(progress, (UpgradeProgress{expected[i].address + expected[i].length, 120,
                                             expected[i].percentage}));
    }
    // The last frame carries its 8 bytes and zeros after them.
    EXPECT_EQ(hexOf(toBytes(up::getFlash(chunks[2]))),
              frameHex("08 02 70 00 00 00 08 00 70 71 72 73 74 75 76 77"));
}

TEST(UpgradeProtocol, ChunkingCoversEveryByteOnce) {
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{56}, std::size_t{57}, std::size_t{65536}}) {
        SCOPED_TRACE(size);
        const Bytes image = countingImage(size);
        Bytes joined;
        for (const auto& chunk : allChunks(image)) {
            // Each chunk has to start where the previous one ended, which rules out gaps and
            // overlaps. The data alone can't show a shift by a multiple of 256.
            EXPECT_EQ(chunk.address, joined.size());
            joined.insert(joined.end(), chunk.data.begin(), chunk.data.end());
        }
        EXPECT_EQ(joined, image);
    }
    // A 64 KiB image takes 1171 exchanges.
    EXPECT_EQ(up::flashChunkCount(65536), 1171u);
}

// The write chunk addresses image bytes with 32 bits: 4 GiB is the most the boot loader takes.
TEST(UpgradeProtocol, ImageSizeIsBoundedByTheChunkAddress) {
    struct Row {
        std::uint64_t size;
        const char* refusal; // nullptr: taken
    };
    // The operand is widened before the shift, as shifting a 32-bit int by 32 is undefined. An
    // image of exactly this size is still accepted, because its last byte has address 2^32 - 1.
    const std::uint64_t fourGiB = std::uint64_t(1) << 32;
    const Row rows[] = {
        {1, nullptr},
        {65536, nullptr},
        {fourGiB, nullptr},
        {0, "the firmware image is empty"},
        {fourGiB + 1, "the boot loader takes at most 4294967296 bytes (4 GiB)"},
        {5ULL * 1000 * 1000 * 1000, "the firmware image is 5000000000 bytes"},
    };
    EXPECT_EQ(up::kMaxImageBytes, fourGiB);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        if (!row.refusal) {
            EXPECT_NO_THROW(up::checkImageSize(row.size));
            continue;
        }
        try {
            up::checkImageSize(row.size);
            ADD_FAILURE() << "taken";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::BadInput);
            // Looks for a part of the message only, so the wording around it may change. The rows
            // check that the limit and the offending size are both stated.
            EXPECT_NE(e.text().find(row.refusal), std::string::npos) << e.text();
        }
    }
}

TEST(UpgradeProtocol, ValidationAnswer) {
    EXPECT_TRUE(up::getValiDateData(reportOf("08 03 01")));
    // Only the value 1 at byte 2 means valid; 2 counts as a failure just like 0.
    EXPECT_FALSE(up::getValiDateData(reportOf("08 03 00")));
    EXPECT_FALSE(up::getValiDateData(reportOf("08 03 02")));
    EXPECT_THROW(up::getValiDateData(bytesOf("08 03")), Error);
}

} // namespace
} // namespace vantrel
