// What the stores do when the keyboard acts on its own (profile and mode switches, unplugging),
// the wired/receiver choice at connect, and the menu gates.

#include "store_bench.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The text is the second argument of toastRequested, hence index 1. The spy's type is a template
// parameter because the callers let the compiler deduce it.
template <class S> QStringList toastTexts(const S& spy) {
    QStringList texts;
    for (const auto& args : spy)
        texts << args.at(1).toString();
    return texts;
}

TEST(KeyboardEvents, AProfileSwitchOnTheKeyboardToastsItsNameAndReReads) {
    StoreBench bench("vantrel75");
    Spy toasts(bench.session.get(), &DeviceSession::toastRequested);
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    EXPECT_EQ(toasts.count(), 0) << "the load's own profile read shows no toast";

    bench.keyboard()->clearTraffic();
    // A burst: only the last switch counts.
    bench.keyboard()->switchProfileOnKeyboard(2);
    bench.clock.advance(200);
    bench.keyboard()->switchProfileOnKeyboard(1);
    // The second switch must restart the wait. By now 200 ms plus the debounce less one have
    // passed since the first switch, so a wait still counted from that one would already have
    // shown a toast.
    bench.clock.advance(DeviceSession::kSwitchDebounceMs - 1);
    EXPECT_EQ(toasts.count(), 0) << "still inside the debounce";
    bench.settle();

    // The keyboard counts profiles from zero while the names count from one: the last switch was
    // to 1, which gives Profil2 and Config2. Profile 2, passed through during the burst, leaves no
    // toast.
    EXPECT_EQ(toastTexts(toasts), QStringList{"Switched to: Profil2"});
    EXPECT_EQ(bench.session->global().state().currentConfig, "Config2");
    const auto requests = requestsTo(*bench.keyboard());
    // Starting at -1 makes one comparison check both presence and order. A missing read has index
    // -1 and cannot be greater than the previous one, and a read that came too early fails in the
    // same way.
    long previous = -1;
    for (const Bytes& prefix : std::vector<Bytes>{{2, 4, 1},
                                                  {3, 5},
                                                  {3, 1},
                                                  {4, 1},
                                                  {5, 1, 0, 0},
                                                  {5, 1, 0, 1},
                                                  {5, 1, 0, 2},
                                                  {2, 8},
                                                  {2, 10}}) {
        const long at = firstIndexOf(requests, prefix);
        EXPECT_GT(at, previous) << "read " << int(prefix[0]) << "," << int(prefix[1]);
        previous = at;
    }
}

TEST(KeyboardEvents, ModeSwitchesToastOnlyKnownModesOfTheOneBoard) {
    struct Row {
        const char* model;
        int mode;
        QStringList toasts;
    };
    const std::vector<Row> rows = {
        {"vantrel75", 1, {"切换为：CSGO玩家模式"}},
        {"vantrel75", 4, {"切换为：用户自定义模式"}},
        {"vantrel75", 5, {}},
        {"vantrel108", 1, {}}, // another board id
    };
    for (const Row& row : rows) {
        StoreBench bench(row.model);
        ASSERT_TRUE(bench.connectAndOpen());
        bench.settle();
        // Attached after the load has settled, so that only toasts caused by the mode notice are
        // compared with the row.
        Spy toasts(bench.session.get(), &DeviceSession::toastRequested);
        bench.keyboard()->clearTraffic();
        bench.keyboard()->sendModeNotice(row.mode);
        bench.settle();
        EXPECT_EQ(toastTexts(toasts), row.toasts) << row.model << " mode " << row.mode;
        // Both sides are booleans, so the rule is checked in both directions: a mode with a toast
        // re-reads the key map, and one without a toast must not send that read.
        EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {3, 1}) > 0, !row.toasts.isEmpty())
            << "a shown mode switch re-reads the key map";
    }
}

TEST(KeyboardEvents, UnpluggingTheSelectedKeyboardReturnsToConnectWithAFreshState) {
    StoreBench bench({sim::modelByName("vantrel75"), sim::modelByName("vantrel108")});
    Spy back(bench.session.get(), &DeviceSession::returnToConnect);
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    ASSERT_EQ(bench.session->device().device()->productName, "Vantrel 75 HE");

    // Another keyboard leaving only refreshes the list.
    bench.keyboard(1)->unplug();
    // The unselected keyboard goes first, so the checks below can show that the page, the
    // selection and the key map survive it. The same call on the selected one then has the
    // opposite effect.
    bench.settle();
    EXPECT_EQ(back.count(), 0);
    EXPECT_EQ(bench.session->device().devices().size(), 1u);
    EXPECT_FALSE(bench.session->keyboard().keyboardLayout().empty());

    bench.keyboard(0)->unplug();
    bench.settle();
    ASSERT_EQ(back.count(), 1);
    const DeviceSession& s = *bench.session;
    EXPECT_FALSE(s.device().connectDeviceStatus());
    EXPECT_FALSE(s.device().info().has_value());
    EXPECT_FALSE(s.device().isCheckVersion("0.0.0.1"));
    EXPECT_TRUE(s.keyboard().keyboardLayout().empty());
    EXPECT_TRUE(s.macro().macroData().empty());
}

TEST(KeyboardEvents, UnpluggingDuringAnUpgradeKeepsThePage) {
    StoreBench bench("vantrel75");
    Spy back(bench.session.get(), &DeviceSession::returnToConnect);
    ASSERT_TRUE(bench.connectAndOpen());
    // This flag is the one difference that matters from the test above. While it is set, losing
    // the selected keyboard neither goes back to the connect page nor empties the key map, because
    // a flash makes the keyboard leave and return.
    bench.session->device().setUpdateStatus(true);
    bench.keyboard()->unplug();
    bench.settle();
    EXPECT_EQ(back.count(), 0);
    EXPECT_FALSE(bench.session->keyboard().keyboardLayout().empty());
}

TEST(ConnectDevice, WiredAndReceiverOfOneKeyboardAskTheUserAndConfirmOpensTheWiredOne) {
    const sim::Model wired = sim::modelByName("vantrel75");
    // The receiver is listed first, so opening the wired entry after the confirm shows that it was
    // picked by its kind and not by its place in the list.
    StoreBench bench({throughReceiver(wired), wired});
    DeviceStore& device = bench.session->device();
    Spy conflict(&device, &DeviceStore::wiredWirelessConflict);
    Spy navigate(&device, &DeviceStore::navigateToDevice);

    // A conflict makes connectDevice report false although both entries could be opened. It waits
    // for the user's choice and leaves no connection behind.
    EXPECT_FALSE(bench.run(device.connectDevice(true)));
    ASSERT_EQ(conflict.count(), 1);
    EXPECT_FALSE(device.connectDeviceStatus());
    EXPECT_FALSE(bench.run(device.getProtocolVersion())) << "nothing is open yet";
    EXPECT_EQ(navigate.count(), 0);

    bench.run(device.confirmWiredDevice());
    EXPECT_EQ(navigate.count(), 1);
    EXPECT_TRUE(device.connectDeviceStatus());
    ASSERT_TRUE(device.device());
    EXPECT_EQ(device.device()->usagePage, kWiredUsagePage);
    EXPECT_EQ(device.currentDevice(), (DeviceIds{7334, 13571}));
    EXPECT_TRUE(bench.run(device.getProtocolVersion()));
    // The receiver is keyboard 0 here. No protocol version request may have reached it, neither
    // before nor after the confirm.
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard(0)), {1, 1}), 0) << "the receiver stays closed";
}

TEST(ConnectDevice, DismissingTheConflictConnectsNothing) {
    const sim::Model wired = sim::modelByName("vantrel75");
    StoreBench bench({wired, throughReceiver(wired)});
    DeviceStore& device = bench.session->device();
    EXPECT_FALSE(bench.run(device.connectDevice(true)));
    EXPECT_TRUE(device.conflictPending());
    device.dismissConflict();
    // The confirm is made with no conflict pending any more. It must not fall back on the pair
    // found earlier, so the version request below still has nothing to talk to.
    bench.run(device.confirmWiredDevice()); // a late confirm after closing does nothing
    EXPECT_FALSE(device.connectDeviceStatus());
    EXPECT_FALSE(bench.run(device.getProtocolVersion()));
}

TEST(ConnectDevice, NoConflictCases) {
    const sim::Model wired = sim::modelByName("vantrel75");
    struct Row {
        const char* what;
        std::vector<sim::Model> models;
        int openedUsagePage;
    };
    // In each row the first entry of the list is opened without asking. The last row has a
    // receiver and a wired keyboard together, yet they are different models, so they do not count
    // as one keyboard and the receiver in front wins.
    const std::vector<Row> rows = {
        {"two identical wired keyboards", {wired, wired}, kWiredUsagePage},
        {"a receiver alone", {throughReceiver(wired)}, kReceiverUsagePage},
        {"receiver of another model",
         {throughReceiver(sim::modelByName("vantrel108")), wired},
         kReceiverUsagePage},
    };
    for (const Row& row : rows) {
        StoreBench bench(row.models);
        DeviceStore& device = bench.session->device();
        Spy conflict(&device, &DeviceStore::wiredWirelessConflict);
        EXPECT_TRUE(bench.run(device.connectDevice(true))) << row.what;
        EXPECT_EQ(conflict.count(), 0) << row.what;
        ASSERT_TRUE(device.device()) << row.what;
        EXPECT_EQ(device.device()->id, device.devices().front().id) << row.what;
        EXPECT_EQ(device.device()->usagePage, row.openedUsagePage) << row.what;
        EXPECT_TRUE(bench.run(device.getProtocolVersion())) << row.what;
    }
}

TEST(ConnectDevice, TheRememberedKeyboardIsPreferredOnTheDevicePage) {
    StoreBench bench({sim::modelByName("vantrel75"), sim::modelByName("vantrel108")});
    DeviceStore& device = bench.session->device();
    // The remembered product 13574 is the second keyboard of the list, so connecting to it cannot
    // be a result of taking the first entry.
    device.setCurrentDevice({7334, 13574});
    ASSERT_TRUE(bench.run(device.connectDevice(false, "/device")));
    EXPECT_EQ(device.device()->productId, 13574);

    // A second bench starts unconnected with the same keyboard remembered. Called for the connect
    // page, the choice ignores the memory and takes the first entry, 13571.
    StoreBench elsewhere({sim::modelByName("vantrel75"), sim::modelByName("vantrel108")});
    elsewhere.session->device().setCurrentDevice({7334, 13574});
    ASSERT_TRUE(elsewhere.run(elsewhere.session->device().connectDevice(true, "/connect")));
    EXPECT_EQ(elsewhere.session->device().device()->productId, 13571);
}

TEST(MenuGates, EntriesFollowVersionAndKeyboardAbilities) {
    struct Row {
        const char* version;
        bool xbox, normal, display;
        int trumpets;
        QStringList hidden;
    };
    const std::vector<Row> rows = {
        {"1.1.5.0", true, true, true, 2, {}},
        {"1.1.1.9", true, true, true, 2, {"handle", "voice"}},
        {"1.1.2.0", true, true, true, 2, {"handle"}},
        {"1.1.5.0", true, false, true, 2, {"handle"}},
        {"1.1.5.0", true, true, false, 0, {"screen", "voice"}},
        {"0.0.0.0", false, false, false, 0, {"handle", "screen", "voice"}},
    };
    for (const Row& row : rows) {
        MenuGates gates{row.version, row.xbox, row.normal, row.display, row.trumpets};
        QStringList shown;
        for (const MenuEntry& entry : ConfigStore::visibleMenu(gates))
            shown << entry.key;
        // The expectation is filtered from the full menu in its own order, so the comparison also
        // catches entries that come out in a different order.
        QStringList expected;
        for (const MenuEntry& entry : ConfigStore::appMenu())
            if (!row.hidden.contains(entry.key))
                expected << entry.key;
        EXPECT_EQ(shown, expected) << row.version;
    }
}

TEST(MenuGates, TheVoiceEntryOfAConnectedKeyboardBelow112IsHidden) {
    sim::Model model = sim::modelByName("vantrel75");
    model.protocolVersion = {1, 1, 1, 9};
    StoreBench bench({model});
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    // The keyboard does have trumpets, so the entry can be missing only because of its version,
    // 1.1.1.9. Without this check a lack of trumpets would hide it just as well.
    EXPECT_GT(bench.session->voice().voiceParams().trumpetCount, 0);
    for (const MenuEntry& entry : bench.session->visibleMenu())
        EXPECT_NE(entry.key, "voice");
}

} // namespace

namespace {

TEST(DeviceSwitcher, SwitchingLoadsTheOtherKeyboardAndPulsesTheEnd) {
    StoreBench bench({sim::modelByName("vantrel75"), sim::modelByName("vantrel108")});
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    DeviceSession& s = *bench.session;
    // Attached after the first load, so the one toast expected below can come only from the
    // switch.
    Spy toasts(&s, &DeviceSession::toastRequested);
    const QString other = s.device().devices().at(1).id;

    EXPECT_TRUE(bench.run(s.switchDevice(other)));
    EXPECT_EQ(s.device().selectedId(), other);
    EXPECT_EQ(s.device().currentDevice(), (DeviceIds{7334, 13574}));
    EXPECT_EQ(s.device().versionText(), "1.1.4.0");
    EXPECT_FALSE(s.device().isthreeDevice());
    EXPECT_FALSE(s.device().isChangeDevice());
    // Two separate marks describe a switch: isChangeDevice is back to false once it is over, and
    // this optional holds its outcome, here true for success.
    EXPECT_EQ(s.device().changeDeviceOver(), std::optional<bool>(true));
    EXPECT_EQ(toastTexts(toasts), QStringList{"切换设备成功"});
    EXPECT_FALSE(s.keyboard().keyboardLayout().empty());
}

TEST(DeviceLoadCalibration, UncalibratedKeysRaiseTheCalibrationPrompt) {
    struct Row {
        const char* model;
        bool prompt;
    };
    for (const Row& row : {Row{"vantrel108", true}, Row{"vantrel75", false}}) {
        StoreBench bench(row.model);
        // Attached before connecting because the signal is sent during the load. It must arrive
        // once in both rows, also when no key needs calibration, and then carries false.
        Spy calibration(bench.session.get(), &DeviceSession::calibrationChanged);
        ASSERT_TRUE(bench.connectAndOpen());
        EXPECT_EQ(bench.session->needsCalibration(), row.prompt) << row.model;
        EXPECT_EQ(bench.session->config().isCalibrationDialog(), row.prompt) << row.model;
        ASSERT_EQ(calibration.count(), 1) << row.model;
        EXPECT_EQ(calibration.at(0).at(0).toBool(), row.prompt) << row.model;
    }
}

} // namespace
