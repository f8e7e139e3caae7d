// The virtual keyboard's wireless power (battery over time, sleep timers) and gamepad mode
// (leaving and coming back with the gamepad's USB ids), through the facade in virtual time.

#include "keyboard_flow.h"
#include "sim/handle_part.h"
#include "sim/three_mode_part.h"

#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

// Reads the virtual keyboard's power and gamepad state through the facade's controllers while the
// test moves the clock. The battery tests advance it by whole minutes, so each level can be worked
// out from the starting one. The gamepad tests switch the mode, let the clock pass the keyboard's
// absence, look at the product id on the bus and connect again before asking for the state. A
// model without these features must answer too, but neither leave the bus nor start timers.
constexpr qint64 kMinute = sim::ThreeModePart::kMinuteMs;

TEST(WirelessPower, BatteryChargesUntilFullThenRests) {
    KeyboardFlow flow("vantrel75");
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getBasicInfo()), (ThreeModeInfo{0, 1, 57}));
    flow.clock.advance(10 * kMinute);
    // Charging adds one percent a minute: 57 + 10 = 67. The three values are connection mode,
    // charging flag and level.
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getBasicInfo()), (ThreeModeInfo{0, 1, 67}));
    flow.clock.advance(60 * kMinute);
    // Sixty more minutes would give 127, but the level stops at 100 and the charging flag falls to
    // 0.
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getBasicInfo()), (ThreeModeInfo{0, 0, 100}));
    // Full on its cable: the level rests and no keyboard timer stays pending.
    EXPECT_FALSE(flow.clock.hasPending());
}

TEST(WirelessPower, BatteryDrainsOffTheCable) {
    KeyboardFlow flow("vantrel75");
    auto* part = flow.keyboard->part<sim::ThreeModePart>();
    ASSERT_NE(part, nullptr);
    part->setBattery(12, false);
    part->setConnectionMode(2);
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getBasicInfo()), (ThreeModeInfo{2, 0, 12}));
    // Taken from the model, so the steps below stay right when its drain rate changes.
    const int drain = sim::modelByName("vantrel75").wireless.drainMinutesPerPercent;
    flow.clock.advance(3 * drain * kMinute);
    // Three times the minutes per percent cost three percent: 12 - 3 = 9.
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getBasicInfo()).battery, 9);
    flow.clock.advance(100 * drain * kMinute);
    // A hundred more percent would take the level far below zero; it stops at 1, so the keyboard
    // still answers.
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getBasicInfo()).battery, 1);
}

TEST(WirelessPower, SleepTimesAreKeptAsWritten) {
    KeyboardFlow flow("vantrel75");
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getSleepTime()), (ThreeModeSleepTime{5, 30}));
    // The answer to the write already carries the new times; the separate read after it shows that
    // the keyboard kept them.
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().setSleepTime(10, 120)),
              (ThreeModeSleepTime{10, 120}));
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getSleepTime()),
              (ThreeModeSleepTime{10, 120}));
}

TEST(WirelessPower, WiredModelAnswersWithAnEmptyEcho) {
    KeyboardFlow flow("vantrel108");
    // An echo without content reads as zeros, so the facade returns a plain result for a wired
    // model and does not fail.
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getBasicInfo()), (ThreeModeInfo{0, 0, 0}));
    EXPECT_EQ(flow.run(flow.sdk.threeModeController().getSleepTime()), (ThreeModeSleepTime{0, 0}));
    EXPECT_FALSE(flow.clock.hasPending());
}

class GamepadMode : public ::testing::Test {
protected:
    GamepadMode() : flow("vantrel75") {}

    // Lists and opens the keyboard as it is on the bus now.
    void reconnect() {
        // A keyboard that came back is a new device, so it has to be listed and opened again
        // before the controllers can reach it. The assertions here end only this helper, not the
        // test that calls it.
        const auto records = flow.run(flow.sdk.deviceBase().getDevices());
        ASSERT_EQ(records.size(), 1u);
        ASSERT_TRUE(flow.run(flow.sdk.deviceBase().init(records[0].id)).has_value());
    }

    // Gives -1 unless exactly one device is present, so a keyboard that is off the bus matches no
    // product id.
    int presentedProductId() {
        const auto present = flow.backend.presentDevices();
        return present.size() == 1 ? present[0]->info().productId : -1;
    }

    KeyboardFlow flow;
};

TEST_F(GamepadMode, OpeningAndClosingReEnumerateWithTheStylesIds) {
    const sim::GamepadFacts facts = sim::modelByName("vantrel75").gamepad;
    HandleState state = flow.run(flow.sdk.handleController().getKeyboardMode());
    EXPECT_TRUE(state.xboxSupported);
    EXPECT_TRUE(state.normalSupported);
    EXPECT_FALSE(state.handleEnabled);
    EXPECT_EQ(state.mode, 0);
    EXPECT_EQ(state.nPid, facts.nPid);

    struct Row {
        const char* name;
        // A function and not a task: a QCoro task starts running when it is created, so the
        // requests would all go out while the table is being built.
        std::function<QCoro::Task<Bytes>()> change;
        int productId;
        bool enabled;
        int mode;
    };
    // The rows build on each other and must keep their order: "off" needs a gamepad mode to leave.
    // Closing clears only the enabled flag, so the mode still reads as the Xbox style, while the
    // product id returns to the keyboard's own 13571.
    const std::vector<Row> rows = {
        {"classic", [&] { return flow.sdk.handleController().openHandleMode(kHandleStyleClassic); },
         facts.nPid, true, kHandleStyleClassic},
        {"xbox", [&] { return flow.sdk.handleController().openHandleMode(kHandleStyleXbox); },
         facts.xPid, true, kHandleStyleXbox},
        {"off", [&] { return flow.sdk.handleController().closeHandleMode(); }, 13571, false,
         kHandleStyleXbox},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        flow.run(row.change());
        // The new id must not show yet: the switch has been answered, but the keyboard comes back
        // only after kRejoinMs, which the clock passes next.
        EXPECT_NE(presentedProductId(), row.productId);
        flow.clock.advance(sim::HandlePart::kRejoinMs + 100);
        EXPECT_EQ(presentedProductId(), row.productId);
        reconnect();
        state = flow.run(flow.sdk.handleController().getKeyboardMode());
        EXPECT_EQ(state.handleEnabled, row.enabled);
        EXPECT_EQ(state.mode, row.mode);
    }
}

TEST_F(GamepadMode, ClosingWhenOffOrAskingForAnUnknownStyleStaysOnTheBus) {
    const HidDevicePtr device = flow.backend.deviceOf(*flow.keyboard);
    flow.run(flow.sdk.handleController().closeHandleMode());
    flow.run(flow.sdk.handleController().openHandleMode(7)); // written as 0: off
    flow.clock.advance(5000);
    // Coming back on the bus would make a new device object, so the same pointer shows that the
    // keyboard never left.
    EXPECT_EQ(flow.backend.deviceOf(*flow.keyboard), device);
    EXPECT_FALSE(flow.run(flow.sdk.handleController().getKeyboardMode()).handleEnabled);
}

TEST(GamepadModeUnsupported, ModelWithoutGamepadIgnoresTheSwitch) {
    KeyboardFlow flow("vantrel108");
    const HidDevicePtr device = flow.backend.deviceOf(*flow.keyboard);
    flow.run(flow.sdk.handleController().openHandleMode(kHandleStyleXbox));
    flow.clock.advance(5000);
    EXPECT_EQ(flow.backend.deviceOf(*flow.keyboard), device);
    const HandleState state = flow.run(flow.sdk.handleController().getKeyboardMode());
    // Without gamepad support the state equals a default-built HandleState, even after the request
    // for the Xbox style.
    EXPECT_EQ(state, HandleState{});
}

} // namespace
} // namespace vantrel::test
