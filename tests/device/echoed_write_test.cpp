// Writes whose answer echoes the state in force: an echo that shows other state than was asked
// for fails the write as a refusal, whatever command it is.

#include "device/link_fixture.h"
#include "protocol/error.h"
#include "support/bytes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

using namespace enums;

class EchoedWrites : public LinkTest {
protected:
    void SetUp() override { connect(); }

    // The keyboard answers every write with the frame written, byte `changed` (if any) altered.
    void echoChanging(std::optional<std::size_t> changed) {
        // `changed` is captured by value because the handler runs after this method has returned.
        keyboard->answerWith([changed](const Bytes& written) {
            Bytes echo = written;
            if (changed)
                echo.at(*changed) ^= 0x01;
            return std::vector<ScriptedAnswer>{{echo, 1}};
        });
    }
};

struct EchoCase {
    const char* name;
    std::size_t valueByte; // a byte of the echo that carries the value written
    std::function<QCoro::Task<void>(DeviceSdk&)> write;
};

// The writes return different record types, and this drops the result so that one function type
// fits the whole table. Failures still pass through the co_await. The task is taken by value so
// that it lives as long as the coroutine awaiting it.
template <typename T> QCoro::Task<void> discard(QCoro::Task<T> task) {
    co_await std::move(task);
}

TEST_F(EchoedWrites, AnEchoOfOtherStateFailsTheWrite) {
    const std::vector<EchoCase> cases = {
        {"system", 3,
         [](DeviceSdk& sdk) {
             // Worked through: MAC is written as 1 in byte 3, the flip makes it 0, and the echo
             // then reports WIN.
             return discard(sdk.globalSettingController().setSystemType(SystemType::MAC));
         }},
        {"report rate", 3,
         [](DeviceSdk& sdk) {
             return discard(sdk.globalSettingController().setRateOfReturn(ReportRateCode::R250Hz));
         }},
        {"profile", 3,
         [](DeviceSdk& sdk) {
             return discard(sdk.globalSettingController().setConfig(ConfigSlot::Config3));
         }},
        {"lighting sleep", 3,
         [](DeviceSdk& sdk) {
             return discard(sdk.globalSettingController().setLightingSleepTime(15));
         }},
        {"key code", 5,
         [](DeviceSdk& sdk) { return discard(sdk.keyController().setKeyCode(1, 2, 5, 0x04)); }},
        {"travel", 5,
         [](DeviceSdk& sdk) {
             // Byte 5 is the low half of 3.4 in thousandths: 0x48 becomes 0x49, so the echo claims
             // 3.401. A difference of one thousandth is already a refusal.
             return discard(sdk.performanceController().setPerformance(
                 1, 2, TravelRecord{1, 3.4, 0, 0.3, 0.1, 0.1, 0.05, 0.05, 2, 2, 0, 0, 0}));
         }},
        {"advanced key", 6,
         [](DeviceSdk& sdk) {
             return discard(
                 sdk.higherKeyController().setHigherKeyMT(2, 3, HigherKeyMt{{0x04, 0x05}, 200}));
         }},
        {"macro header", 4,
         [](DeviceSdk& sdk) {
             // Byte 4 is the low half of the action count, so an echo of 5 actions answers a
             // header that asked for 4.
             return discard(sdk.macroController().setMacroMode(MacroModeRecord{2, true, 4, 1, 0}));
         }},
        {"lighting", 6,
         [](DeviceSdk& sdk) {
             return discard(sdk.lightingController().setLightingBase(
                 LightingBase{LightingArea::Keyboard, LightingSwitch::Open, 2, 70, 30,
                              LightingDirection::Forward, 1}));
         }},
        {"palette", 5,
         [](DeviceSdk& sdk) {
             LightingPalette palette;
             palette.staticColors[0] = {0x12, 0x34, 0x56, 0};
             return discard(
                 sdk.lightingController().setLightingPalette(LightingArea::Keyboard, palette));
         }},
        {"wireless sleep", 2,
         [](DeviceSdk& sdk) { return discard(sdk.threeModeController().setSleepTime(5, 30)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The exact echo runs first. It shows that the write succeeds when nothing is altered, so
        // the refusal that follows can be blamed on the one changed byte.
        echoChanging(std::nullopt);
        EXPECT_FALSE(errorOf(clock, c.write(sdk))) << "an exact echo is success";
        echoChanging(c.valueByte);
        const auto refused = errorOf(clock, c.write(sdk));
        ASSERT_TRUE(refused) << "an echo of other state was taken as success";
        // A refusal is a kind of its own: the keyboard answered in time and in form, but with
        // other state, so neither Timeout nor BadAnswer fits.
        EXPECT_EQ(refused->kind(), ErrorKind::Refused);
        EXPECT_NE(refused->text().find("The keyboard did not take the"), std::string::npos)
            << refused->text();
    }
}

TEST_F(EchoedWrites, TheMessageNamesWhatWasAskedAndWhatTheKeyboardKept) {
    // The answer is fixed whatever is written: it has the form of a reply to the system write but
    // carries 0, which reads as WIN.
    keyboard->answerWith([](const Bytes&) {
        return std::vector<ScriptedAnswer>{{reportOf({2, 4, 2, 0}), 1}};
    });
    const auto refused =
        errorOf(clock, sdk.globalSettingController().setSystemType(SystemType::MAC));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text(), "The keyboard did not take the system type MAC: it reports WIN.");
}

// The calibration status in a travel echo is the key's own, not part of what was written.
TEST_F(EchoedWrites, ATravelEchoMayCarryTheKeysCalibrationStatus) {
    // Byte 20 is the last one of the travel frame. It goes out as 0 and comes back as 1, and
    // unlike the altered byte 5 in the table it must not count as a refusal.
    echoChanging(20);
    const TravelRecord record{1, 3.4, 0, 0.3, 0.1, 0.1, 0.05, 0.05, 2, 2, 0, 0, 0};
    const TravelRecord stored =
        finish(clock, sdk.performanceController().setPerformance(1, 2, record));
    // The keyboard's status is passed on to the caller rather than replaced by the 0 that was
    // sent.
    EXPECT_EQ(stored.calibrate, 1);
}

} // namespace
} // namespace vantrel::test
