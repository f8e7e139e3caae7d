// The wireless and gamepad controllers behind the facade: the frame each operation writes and
// what it makes of the answer.

#include "device/link_fixture.h"
#include "protocol/error.h"
#include "support/bytes.h"

#include <functional>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

// Checks the wireless and gamepad operations against a keyboard that SetUp has already connected.
// Each ExchangeCase joins an operation to the frame it has to write, the answer the keyboard gives
// and a check of the result, and runExchangeCases() works through the list. The remaining tests
// cover answers that are too short and the mode names, which involve no exchange.
class WirelessGamepadTest : public LinkTest {
protected:
    void SetUp() override { connect(); }
};

TEST_F(WirelessGamepadTest, OperationsWriteTheirFrameAndDecodeTheAnswer) {
    // The sleep times take four bytes each, low byte first: the first one in bytes 2 to 5, the
    // second in bytes 6 to 9. A second time of 120 is therefore sent as 120, 0, 0, 0.
    const std::vector<ExchangeCase> cases = {
        {"getThreeModeBasicInfo", reportOf({13, 1}), reportOf({13, 1, 2, 1, 57}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.threeModeController().getBasicInfo()),
                       (ThreeModeInfo{2, 1, 57}));
         }},
        {"setThreeModeSleepTime", reportOf({13, 2, 5, 0, 0, 0, 30, 0, 0, 0}),
         reportOf({13, 2, 5, 0, 0, 0, 30, 0, 0, 0}),
         [&] {
             // The answer's times are the ones in force (other times fail the write, see
             // echoed_write_test).
             EXPECT_EQ(finish(clock, sdk.threeModeController().setSleepTime(5, 30)),
                       (ThreeModeSleepTime{5, 30}));
         }},
        {"getThreeModeSleepTime", reportOf({13, 3}), reportOf({13, 3, 1, 0, 0, 0, 120, 0, 0, 0}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.threeModeController().getSleepTime()),
                       (ThreeModeSleepTime{1, 120}));
         }},
        {"getKeyboardMode", reportOf({16, 1}),
         reportOf({16, 1, 0x83, 0, 0xA6, 0x1C, 0x08, 0x2C, 0xA6, 0x1C, 0x09, 0x2C}),
         [&] {
             const HandleState state = finish(clock, sdk.handleController().getKeyboardMode());
             EXPECT_TRUE(state.handleEnabled);
             EXPECT_EQ(state.handleMode(), 1);
             // Bytes 6 and 7 are 0x08 and 0x2C, low byte first, which gives 0x2C08. The last pair
             // would give 0x2C09, so reading the wrong one is noticed.
             EXPECT_EQ(state.xPid, 0x2C08);
         }},
        {"openHandleMode", reportOf({16, 2, 2}), reportOf({16, 2, 2}),
         [&] {
             EXPECT_EQ(finish(clock, sdk.handleController().openHandleMode(2)),
                       reportOf({16, 2, 2}));
         }},
        {"closeHandleMode", reportOf({16, 2, 0}), reportOf({16, 2}),
         [&] { finish(clock, sdk.handleController().closeHandleMode()); }},
    };
    // Closing uses the same command as opening, 16-2, with 0 in place of the mode; its case checks
    // no returned value.
    runExchangeCases(cases, 3);
}

// Reports shorter than a frame are not answers: the exchange waits on as for silence.
TEST_F(WirelessGamepadTest, ShortWirelessReportsAreNoAnswers) {
    keyboard->answerWith([](const Bytes& written) -> std::vector<ScriptedAnswer> {
        // Each answer ends one byte before its last value is complete: the basic info lacks byte
        // 4, and the sleep times have 9 of their 10 bytes.
        if (written[1] == 1)
            return {{Bytes{13, 1, 2, 1}, 3}};
        return {{Bytes{13, 3, 5, 0, 0, 0, 30, 0, 0}, 3}};
    });
    EXPECT_EQ(failureOf(clock, sdk.threeModeController().getBasicInfo()), "timeout");
    EXPECT_EQ(failureOf(clock, sdk.threeModeController().getSleepTime()), "timeout");
}

TEST_F(WirelessGamepadTest, ModeNamesNeedNoKeyboard) {
    EXPECT_EQ(ThreeModeController::getModeName(1), "2.4G");
    EXPECT_EQ(ThreeModeController::getModeName(4), "蓝牙3");
    // A number without a mode gets a fixed text instead of an empty one or an error.
    EXPECT_EQ(ThreeModeController::getModeName(9), "未知模式");
    EXPECT_TRUE(keyboard->writes().empty());
}

} // namespace
} // namespace vantrel::test
