// The gamepad and wireless stores over virtual keyboards: what each keyboard offers, and what is
// refused before anything is written.

#include "store_bench.h"

#include "features/device/factory_reset.h"
#include "features/device/gamepad_mode_change.h"
#include "features/settings/gamepad_presence.h"
#include "protocol/error.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Runs store actions on virtual keyboards and judges them by the requests the keyboard received,
// so a refusal is proved by missing traffic and not only by the store's state. The usual order is
// to connect, clear the traffic so that earlier requests do not count, run one action to its end
// in virtual time, and count requests by their leading bytes. The constants are the first two of
// those bytes, a class and a command within it; longer prefixes also pin the payload. The mode
// change tests additionally follow the keyboard as it leaves and comes back.
constexpr std::uint8_t kThreeModeClass = 13;
constexpr std::uint8_t kSetSleepTime = 2;
constexpr std::uint8_t kHandleClass = 16;
constexpr std::uint8_t kHandleSetting = 2;

// Runs a task that is expected to fail and gives its message, so a refusal can be compared word
// for word.
std::string failureText(StoreBench& bench, QCoro::Task<void> task) {
    return failureOf(bench.clock, std::move(task));
}

TEST(ThreeModeStore, SleepTimesAreTheOfferedChoices) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    ThreeModeStore& wireless = bench.session->threeMode();
    bench.run(wireless.requireWireless());

    const ThreeModeSleepTime stored = bench.run(wireless.setSleepTime(10, 120));
    EXPECT_EQ(stored.shallowSleepTime, 10u);
    EXPECT_EQ(stored.deepSleepTime, 120u);
    EXPECT_EQ(wireless.sleepTime(), stored);

    // Drops the accepted 10/120 write, which would otherwise be counted below.
    bench.keyboard()->clearTraffic();
    // Each pair has one bad half: 30 is a valid deep time but 7 is no shallow choice, and 5 is a
    // valid shallow time but 0 is no deep choice.
    for (const auto& [shallow, deep] : {std::pair{7, 30}, std::pair{5, 0}}) {
        try {
            bench.run(wireless.setSleepTime(shallow, deep));
            ADD_FAILURE() << shallow << " " << deep << " not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::BadInput);
        }
    }
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kThreeModeClass, kSetSleepTime}), 0);
    // A refused pair leaves the store at 10/120, so it never shows a time the keyboard was not
    // given.
    EXPECT_EQ(wireless.sleepTime(), stored);
}

// A timer chosen on its own writes the other one back as read, even when the keyboard holds a
// time that is none of the choices there.
TEST(ThreeModeStore, OneTimerChosenKeepsTheOtherAsRead) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    ThreeModeStore& wireless = bench.session->threeMode();
    // Goes through the controller because the store itself refuses 7, as the test above shows. The
    // read that follows brings 7/90 into the store.
    bench.run(bench.session->device().sdk().threeModeController().setSleepTime(7, 90));
    bench.run(wireless.getThreeModeSleepTime());

    // Only the chosen half changes: 7/90 becomes 5/90, and the next choice makes it 5/30.
    EXPECT_TRUE(bench.run(wireless.chooseShallowSleep(5)));
    EXPECT_EQ(wireless.sleepTime(), (ThreeModeSleepTime{5, 90}));
    EXPECT_TRUE(bench.run(wireless.chooseDeepSleep(30)));
    EXPECT_EQ(wireless.sleepTime(), (ThreeModeSleepTime{5, 30}));
    // Asks the keyboard directly, so the result does not rest on the store's own copy.
    const ThreeModeSleepTime held =
        bench.run(bench.session->device().sdk().threeModeController().getSleepTime());
    EXPECT_EQ(held, (ThreeModeSleepTime{5, 30}));

    bench.keyboard()->clearTraffic();
    EXPECT_THROW(bench.run(wireless.chooseDeepSleep(7)), Error) << "7 is not a choice";
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kThreeModeClass, kSetSleepTime}), 0);
}

TEST(SettingsStores, AWiredKeyboardWithoutGamepadRefusesBoth) {
    StoreBench bench("vantrel108");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    // Clearing after the connection leaves only what the two refused calls might send.
    bench.keyboard()->clearTraffic();
    EXPECT_EQ(failureText(bench, bench.session->threeMode().requireWireless()),
              "This keyboard has no wireless mode.");
    EXPECT_EQ(failureText(bench, bench.session->handle().switchOn(kHandleStyleClassic)),
              "This keyboard has no classic gamepad style.");
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kHandleClass, kHandleSetting}), 0);
}

TEST(HandleStore, AnOfferedStyleIsSwitchedOn) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    bench.run(bench.session->handle().switchOn(kHandleStyleXbox));
    // The two-byte prefix matches any style, so this also rules out a second write with another
    // value.
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kHandleClass, kHandleSetting}), 1);
}

} // namespace

namespace {

TEST(ThreeModeStore, AChoiceBeforeTheTimesWereReadWritesNothing) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    ThreeModeStore& wireless = bench.session->threeMode();
    bench.keyboard()->clearTraffic();
    // Both timers travel in one request, so a single choice needs the other value. Before a read
    // there is none, and the choice answers false instead of throwing.
    EXPECT_FALSE(bench.run(wireless.chooseDeepSleep(30)));
    EXPECT_FALSE(bench.run(wireless.chooseShallowSleep(5)));
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kThreeModeClass, kSetSleepTime}), 0);

    // Once read, a choice keeps the other timer as shown.
    bench.run(wireless.setSleepTime(10, 60));
    bench.run(wireless.getThreeModeSleepTime());
    bench.keyboard()->clearTraffic();
    EXPECT_TRUE(bench.run(wireless.chooseDeepSleep(30)));
    const auto requests = requestsTo(*bench.keyboard());
    // After class and command come the two times as four bytes each, lowest byte first: 10 0 0 0
    // is the shallow time kept, 30 0 0 0 the deep time that replaces 60.
    EXPECT_EQ(countOf(requests, {kThreeModeClass, kSetSleepTime, 10, 0, 0, 0, 30, 0, 0, 0}), 1);
    EXPECT_EQ(wireless.sleepTime(), (ThreeModeSleepTime{10, 30}));
}

TEST(GamepadPresence, OnlyTheFirstDeviceCounts) {
    const auto device = [](int vendorId, int productId) {
        DeviceRecord record;
        record.vendorId = vendorId;
        record.productId = productId;
        return record;
    };
    // Vendor and product must both match: 7334 with 11272 counts, but 7334 with 11274 and 1133
    // with 11272 do not. A matching first device is enough whatever follows it, and an empty list
    // gives false.
    const struct {
        std::vector<DeviceRecord> devices;
        bool present;
    } cases[] = {
        {{}, false},
        {{device(7334, 11272)}, true},
        {{device(12771, 4896), device(1, 2)}, true},
        {{device(7334, 11274)}, false},
        {{device(1133, 11272)}, false},
        {{device(1, 2), device(7334, 11273)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isGamepadKeyboardPresent(c.devices), c.present) << c.devices.size();
}

TEST(GamepadModeChange, SwitchingOnInTheClassicStyleComesBackAsAGamepad) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    GamepadModeChange change(*bench.session, bench.clock);
    // The spies are attached before the switch starts, since the first emission is one of those
    // checked.
    Spy shown(&change, &GamepadModeChange::switchShown);
    Spy done(&change, &GamepadModeChange::succeeded);
    Spy asked(&change, &GamepadModeChange::askOpen);
    bench.keyboard()->clearTraffic();

    bench.run(change.switchOn(kHandleStyleClassic));
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kHandleClass, kHandleSetting, 2}), 1);
    // With a single keyboard plugged in, the flow reconnects by itself and has no need to ask the
    // user.
    EXPECT_EQ(asked.count(), 0);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toString(), "messages.handleOpenSuccess");
    // At least two emissions make the first and the last distinct; how many lie between them is
    // left open.
    ASSERT_GE(shown.count(), 2);
    EXPECT_FALSE(shown.at(0).at(0).toBool()); // off while switching
    EXPECT_TRUE(shown.at(shown.count() - 1).at(0).toBool());
    const HandleState& state = bench.session->handle().state();
    EXPECT_TRUE(state.handleEnabled);
    EXPECT_EQ(state.mode, kHandleStyleClassic);
    // Losing the keyboard meanwhile is no disconnection until 5500 ms after the start.
    EXPECT_TRUE(bench.session->device().isUpdate());
    // The hold is counted from the start of the switch, so running its full length from here is
    // certain to pass its end.
    bench.settle(GamepadModeChange::kUpdateHoldMs);
    EXPECT_FALSE(bench.session->device().isUpdate());
    EXPECT_TRUE(bench.session->device().connectDeviceStatus());
}

TEST(GamepadModeChange, TheStyleInForceChangesNothing) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    GamepadModeChange change(*bench.session, bench.clock);
    bench.run(change.switchOn(kHandleStyleXbox));
    // Lets the hold of the first switch expire, so that isUpdate being false at the end shows that
    // changeStyle started no new one.
    bench.settle(GamepadModeChange::kUpdateHoldMs);
    bench.keyboard()->clearTraffic();
    bench.run(change.changeStyle(kHandleStyleXbox));
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kHandleClass, kHandleSetting}), 0);
    EXPECT_FALSE(bench.session->device().isUpdate());
}

// The keyboard switched is listed after another one: it is the one connected again, and what is
// written afterwards reaches it; when it does not come back, no other keyboard takes its place.
TEST(GamepadModeChange, ComesBackToTheSwitchedKeyboardNotTheOneListedFirst) {
    // The order matters: the keyboard to be switched is the second, so code that simply took the
    // first one listed would open the wrong keyboard.
    StoreBench bench({sim::modelByName("vantrel108"), sim::modelByName("vantrel75")});
    DeviceStore& device = bench.session->device();
    bench.run(device.refreshDevices());
    // The record is found by its device handle, because the id that selectDevice needs comes from
    // the store's own list.
    const HidDevicePtr switched = bench.backend.deviceOf(*bench.keyboard(1));
    const auto record = std::find_if(device.devices().begin(), device.devices().end(),
                                     [&](const DeviceRecord& r) { return r.data == switched; });
    ASSERT_NE(record, device.devices().end());
    ASSERT_TRUE(bench.run(device.selectDevice(record->id)));
    // The serial number is kept to recognise the keyboard after it has come back.
    const std::string serial = bench.run(device.getDeviceInfo()).sn;

    GamepadModeChange change(*bench.session, bench.clock);
    Spy done(&change, &GamepadModeChange::succeeded);
    Spy asked(&change, &GamepadModeChange::askOpen);
    bench.run(change.switchOn(kHandleStyleClassic));
    // Another keyboard listed first: the user is asked to connect by hand, and confirms.
    ASSERT_EQ(asked.count(), 1);
    bench.run(change.confirmOpen());
    bench.settle(GamepadModeChange::kUpdateHoldMs);
    ASSERT_EQ(done.count(), 1);
    ASSERT_TRUE(device.info());
    EXPECT_EQ(device.info()->sn, serial);
    bench.keyboard(0)->clearTraffic();
    bench.keyboard(1)->clearTraffic();
    ReportRateOption rate;
    rate.code = 4;
    bench.run(bench.session->global().setRateOfReturn(rate));
    // The last byte is the rate code 4 set above; the write must reach the second keyboard.
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard(1)), {2, 5, 2, 4}), 1);
    // Not even a read may go to the other keyboard.
    EXPECT_EQ(requestsTo(*bench.keyboard(0)).size(), 0u);

    // Switched off and gone for good: the other keyboard is not opened in its place.
    Spy notBack(&change, &GamepadModeChange::keyboardNotBack);
    change.switchOff();
    // Unplugged before the confirmation, so the flow that confirmClose runs cannot find the
    // keyboard again.
    bench.keyboard(1)->unplug();
    bench.run(change.confirmClose());
    bench.settle(GamepadModeChange::kUpdateHoldMs);
    QCoreApplication::processEvents(); // leaving follows once the flow has ended
    EXPECT_EQ(notBack.count(), 1);
    EXPECT_FALSE(device.connectDeviceStatus());
    EXPECT_FALSE(device.info());
    // This keyboard's traffic was last cleared before the report rate was set, so the check covers
    // the whole switching off.
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard(0)), {kHandleClass}), 0);
}

TEST(FactoryReset, RestoresReadsAgainAndAsksForACalibration) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.connectAndOpen());
    bench.keyboard()->clearTraffic();
    // Checked first, so that the flag found at the end is known to come from the reset.
    EXPECT_FALSE(bench.session->config().isCalibrationDialog());
    EXPECT_TRUE(bench.run(restoreFactorySettings(*bench.session)));
    const auto requests = requestsTo(*bench.keyboard());
    const long reset = firstIndexOf(requests, {2, 1, 0});
    // firstIndexOf gives -1 when nothing matches, and the comparison below would then pass for any
    // profile read.
    ASSERT_GE(reset, 0);
    // The device data load follows the reset: the profile list is read again after it.
    EXPECT_GT(firstIndexOf(requests, {2, 3, 0}), reset);
    EXPECT_TRUE(bench.session->config().isCalibrationDialog());
}

} // namespace
