/*
 * Checks the gamepad mode messages: the frames that ask for, open and close the mode, and the
 * decoding of the keyboard's answer into support flags, the chosen style and two pairs of ids.
 */
#include "protocol/error.h"
#include "protocol/handle_protocol.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace hp = handleProtocol;

TEST(HandleProtocol, BuildsExactFrames) {
    const std::vector<std::pair<Frame, std::string>> rows = {
        {hp::getKeyboardMode(), "10 01"},
        {hp::openHandleMode(kHandleStyleXbox), "10 02 01"},
        {hp::openHandleMode(kHandleStyleClassic), "10 02 02"},
        {hp::openHandleMode(3), "10 02 00"}, // no such style: writes 0
        {hp::closeHandleMode(), "10 02 00"},
    };
    for (const auto& [frame, expected] : rows)
        EXPECT_EQ(hexOf(toBytes(frame)), hexOf(reportOf(expected))) << expected;
}

TEST(HandleProtocol, DecodesTheState) {
    // Both styles supported, gamepad mode on, no style chosen yet: the page shows "Xbox".
    const HandleState on = hp::getKeyboardModeData(reportOf("10 01 83 00 A6 1C 08 2C A6 1C 09 2C"));
    EXPECT_TRUE(on.xboxSupported);
    EXPECT_TRUE(on.normalSupported);
    EXPECT_TRUE(on.handleEnabled);
    EXPECT_EQ(on.mode, 0);
    EXPECT_EQ(on.handleMode(), kHandleStyleXbox);
    // The ids are stored low byte first, so A6 1C reads as 0x1CA6.
    EXPECT_EQ(on.xVid, 0x1CA6);
    EXPECT_EQ(on.xPid, 0x2C08);
    EXPECT_EQ(on.nVid, 0x1CA6);
    EXPECT_EQ(on.nPid, 0x2C09);

    // 0x02 sets bit 1 alone, which marks classic support; the mode byte 2 is still reported as the
    // style even though the mode is off.
    const HandleState classicOff = hp::getKeyboardModeData(reportOf("10 01 02 02"));
    EXPECT_FALSE(classicOff.xboxSupported);
    EXPECT_TRUE(classicOff.normalSupported);
    EXPECT_FALSE(classicOff.handleEnabled);
    EXPECT_EQ(classicOff.handleMode(), kHandleStyleClassic);

    // The answer needs 12 bytes; this one has 11 and is not padded.
    EXPECT_THROW(hp::getKeyboardModeData(bytesOf("10 01 83 00 A6 1C 08 2C A6 1C 09")), Error);
}

} // namespace
} // namespace vantrel
