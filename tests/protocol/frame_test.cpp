/*
 * Checks how a frame is built from a list of numbers and how multi-byte values are split and
 * joined low byte first. Expected frames come from zeroFrameWith, which does not go through
 * buildFrame, so a mistake in the builder cannot hide in the expectation. The length check is
 * tried on both sides of its limit.
 */
#include "protocol/error.h"
#include "protocol/frame.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace vantrel {
namespace {

// The head must fit in a frame, because std::copy does not check the destination's end.
Frame zeroFrameWith(const std::vector<std::uint8_t>& head) {
    Frame frame{};
    std::copy(head.begin(), head.end(), frame.begin());
    return frame;
}

TEST(BuildFrame, ZeroFillsAndKeepsLowBytes) {
    EXPECT_EQ(buildFrame({}), Frame{});
    EXPECT_EQ(buildFrame({2, 5, 1, 3}), zeroFrameWith({2, 5, 1, 3}));
    // 300 = 0x12C: only the low byte goes into the frame.
    EXPECT_EQ(buildFrame({300, -1}), zeroFrameWith({44, 0xFF}));
}

TEST(BuildFrame, DropsValuesPastTheLastByte) {
    std::vector<long long> values(70);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<long long>(i + 1);
    // The values run from 1 to 70, so byte 63 holds 64 and the values 65 to 70 have no place.
    const Frame frame = buildFrame(values);
    EXPECT_EQ(frame.front(), 1);
    EXPECT_EQ(frame.back(), 64);
}

TEST(ByteHelpers, LittleEndianRoundTrips) {
    EXPECT_EQ(lowByte(0x1234), 0x34);
    EXPECT_EQ(highByte(0x1234), 0x12);
    EXPECT_EQ(fromLe16(0x34, 0x12), 0x1234);
    EXPECT_EQ(toLe16(0x1234), (std::array<std::uint8_t, 2>{0x34, 0x12}));
    EXPECT_EQ(toLe32(0x12345678), (std::array<std::uint8_t, 4>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(fromLe32(0x78, 0x56, 0x34, 0x12), 0x12345678u);
    EXPECT_EQ(fromLe32(0xFF, 0xFF, 0xFF, 0xFF), 0xFFFFFFFFu);
    // A trailing odd byte has no partner and is left out.
    EXPECT_EQ(le16Words({0x01, 0x02, 0xFF, 0xFF, 0x07}),
              (std::vector<std::uint16_t>{0x0201, 0xFFFF}));
}

TEST(ByteHelpers, RequireLengthRejectsShortAnswers) {
    EXPECT_NO_THROW(requireLength(Bytes(6), 6));
    EXPECT_THROW(requireLength(Bytes(5), 6), Error);
    EXPECT_EQ(toBytes(buildFrame({1, 2})).size(), kFrameSize);
}

} // namespace
} // namespace vantrel
