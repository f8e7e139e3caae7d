/*
 * Exercises device listing, selection and reconnection through the SDK facade, with a fake backend
 * and a virtual clock in place of real hardware and time. The base fixture supplies the sdk,
 * backend, clock and keyboard. A reconnection test first calls connect(), then starts recording
 * usbChange events, plugs or unplugs devices, and advances the clock before it looks at the
 * result. What is checked is the recorded events together with the selected device object and its
 * id, since a change of object and a change of id are separate matters here.
 */
#include "link_fixture.h"
#include "support/bytes.h"

#include <QRegularExpression>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class HidServiceTest : public LinkTest {
protected:
    HidService& service() { return sdk.deviceBase().hidService(); }
    std::vector<UsbChangeEvent> usbChanges;
    // Called after connect(), so that the event counts in the tests cover only the changes that
    // follow.
    void recordUsbChanges() {
        sdk.deviceBase().events().usbChange.subscribe(
            [this](const UsbChangeEvent& event) { usbChanges.push_back(event); });
    }
};

TEST_F(HidServiceTest, IdsAreVersion4UuidsStablePerDeviceObject) {
    auto first = finish(clock, sdk.deviceBase().getDevices());
    ASSERT_EQ(first.size(), 1u);
    // The third group opens with the UUID version, 4, and the fourth with 8, 9, a or b, which are
    // the hex digits whose top two bits are the variant 10.
    static const QRegularExpression uuid4(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    EXPECT_TRUE(uuid4.match(first[0].id).hasMatch()) << first[0].id.toStdString();
    auto again = finish(clock, sdk.deviceBase().getDevices());
    EXPECT_EQ(again[0].id, first[0].id);

    backend.unplug(keyboard);
    auto replugged = backend.plugKeyboard();
    auto third = finish(clock, sdk.deviceBase().getDevices());
    ASSERT_EQ(third.size(), 1u);
    // The id belongs to the device object and not to the hardware: after a replug there is a new
    // object, hence a new id.
    EXPECT_NE(third[0].id, first[0].id);
}

TEST_F(HidServiceTest, ListingKeepsOnlyVendorCollectionsOnBothUsagePages) {
    backend.plugKeyboard(0xFF80); // the same keyboard through its receiver
    HidDeviceInfo plain;
    plain.vendorId = 0x1CA6;
    plain.productId = 0x3503;
    plain.collections = {HidCollection{1, 6}}; // a standard keyboard collection
    backend.plug(plain);
    auto records = finish(clock, sdk.deviceBase().getDevices());
    // Three devices are plugged in, but the plain one has only a collection on usage page 1 and is
    // left out.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].usagePage, 0xFFB0);
    EXPECT_EQ(records[1].usagePage, 0xFF80);
}

TEST_F(HidServiceTest, ChooserRunsOnlyWhenNothingIsAccessible) {
    std::vector<QString> statuses;
    sdk.deviceBase().events().deviceStatus.subscribe(
        [&](const DeviceStatusEvent& event) { statuses.push_back(event.status); });
    int asked = 0;
    service().setChooser([&](std::vector<HidDevicePtr>) -> QCoro::Task<std::vector<HidDevicePtr>> {
        ++asked;
        co_return std::vector<HidDevicePtr>{};
    });
    finish(clock, sdk.deviceBase().getDevices());
    EXPECT_EQ(asked, 0);

    // Leaves nothing accessible, which is the condition for asking the chooser. Its empty choice
    // then ends the listing with status INACTIVE.
    backend.unplug(keyboard);
    EXPECT_TRUE(finish(clock, sdk.deviceBase().getDevices()).empty());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(statuses, (std::vector<QString>{"WAITING", "INACTIVE"}));
}

TEST_F(HidServiceTest, RequestingADeviceTagsTheChoiceButKeepsTheOpenOneSelected) {
    const QString id = connect();
    const HidDevicePtr open = service().device();
    auto second = backend.plugKeyboard(0xFFB0, 0x3506);
    // With true the chooser takes the front candidate, the open keyboard; with false the back one,
    // plugged in just above. Either choice gets a linkId, yet device() and id() stay with the open
    // keyboard.
    for (const bool chooseTheOpenOne : {true, false}) {
        SCOPED_TRACE(chooseTheOpenOne);
        service().setChooser(
            [&](std::vector<HidDevicePtr> candidates) -> QCoro::Task<std::vector<HidDevicePtr>> {
                co_return std::vector<HidDevicePtr>{chooseTheOpenOne ? candidates.front()
                                                                     : candidates.back()};
            });
        const HidDevicePtr chosen = finish(clock, service().requestDevice());
        ASSERT_NE(chosen, nullptr);
        EXPECT_FALSE(chosen->linkId.isEmpty());
        EXPECT_EQ(chosen == open, chooseTheOpenOne);
        EXPECT_EQ(service().device(), open);
        EXPECT_EQ(service().id(), id);
        EXPECT_EQ(service().deviceUsagePage(), 0xFFB0);
    }
}

TEST_F(HidServiceTest, InitWithUnknownIdOrRefusedOpenYieldsNothing) {
    EXPECT_FALSE(finish(clock, sdk.deviceBase().init(QStringLiteral("nope"))).has_value());
    EXPECT_FALSE(finish(clock, sdk.deviceBase().init(QString())).has_value());
    auto records = finish(clock, sdk.deviceBase().getDevices());
    // Marked gone after the listing, so the id is known and it is the opening that fails, unlike
    // the two unknown ids above.
    keyboard->setGone(true);
    EXPECT_FALSE(finish(clock, sdk.deviceBase().init(records[0].id)).has_value());
}

TEST_F(HidServiceTest, SecondKeyboardPluggedInReopensTheSelectedOne) {
    const QString id = connect();
    recordUsbChanges();
    auto second = backend.plugKeyboard(0xFFB0, 0x3506);
    clock.advance(100);
    ASSERT_EQ(usbChanges.size(), 1u);
    EXPECT_EQ(usbChanges[0].type, "connect");
    EXPECT_EQ(usbChanges[0].reconnect, std::optional<bool>(true));
    EXPECT_EQ(service().device(), keyboard);
    EXPECT_EQ(sdk.deviceBase().id(), id);
}

TEST_F(HidServiceTest, ReplugOutsideAnUpgradeCannotReopenTheOldObject) {
    connect();
    recordUsbChanges();
    backend.unplug(keyboard);
    auto back = backend.plugKeyboard();
    clock.advance(100);
    ASSERT_EQ(usbChanges.size(), 2u);
    EXPECT_EQ(usbChanges[0].type, "disconnect");
    EXPECT_EQ(usbChanges[1].type, "connect");
    // Accepts an unset flag as well as false; the test only demands that no successful reopening
    // is reported.
    EXPECT_NE(usbChanges[1].reconnect, std::optional<bool>(true));
    EXPECT_FALSE(service().isReconnecting());
}

TEST_F(HidServiceTest, DuringAnUpgradeTheReturningKeyboardKeepsItsIdAndIsSelected) {
    const QString id = connect();
    recordUsbChanges();
    auto& monitor = sdk.deviceBase().monitor();
    // Both flags are set before the unplug, because the disconnect event already has to carry the
    // isUpgrading_ prefix.
    monitor.setUpgrading(true);
    monitor.setUpgradingAfterBoot(true);
    backend.unplug(keyboard);
    auto boot = backend.plugKeyboard(0xFFB0, 0x3503);
    clock.advance(100);
    ASSERT_EQ(usbChanges.size(), 2u);
    EXPECT_EQ(usbChanges[0].type, "isUpgrading_disconnect");
    EXPECT_EQ(usbChanges[1].type, "isUpgrading_connect");
    EXPECT_EQ(usbChanges[1].reconnect, std::optional<bool>(true));
    EXPECT_EQ(usbChanges[1].updateFail, std::optional<bool>(true));
    // The flag was set above and is cleared by handling the return, so it does not carry over to a
    // later replug.
    EXPECT_FALSE(monitor.isUpgradingAfterBoot());
    EXPECT_EQ(service().device(), boot);
    // The new object takes over the id of the one that left, so an id held by a caller stays valid
    // across the upgrade.
    EXPECT_EQ(boot->linkId, id);
    EXPECT_TRUE(boot->isOpen());
}

TEST_F(HidServiceTest, NonVendorDevicesAreNotifiedButNeverReopen) {
    connect();
    recordUsbChanges();
    HidDeviceInfo plain;
    plain.collections = {HidCollection{1, 6}};
    backend.plug(plain);
    clock.advance(100);
    ASSERT_EQ(usbChanges.size(), 1u);
    EXPECT_EQ(usbChanges[0].type, "connect");
    EXPECT_FALSE(usbChanges[0].reconnect.has_value());
    EXPECT_EQ(keyboard->writes().size(), 0u);
}

TEST_F(HidServiceTest, ReconnectionEmptiesTheQueues) {
    connect();
    // The answer is due 500 ms after the write and the plug comes before that, so the first frame
    // is on the wire and the second still queued when the reconnection starts.
    keyboard->expect({1, 1}, {{reportOf({1, 1}), 500}});
    auto inFlight = watch(sdk.deviceBase().sendData(frameOf({1, 1})));
    auto queued = watch(sdk.deviceBase().sendData(frameOf({1, 2})));
    backend.plugKeyboard(0xFFB0, 0x3506); // any vendor device triggers a reconnection
    clock.advance(100);
    EXPECT_TRUE(queued->done && queued->error);
    // Closing the device ended the exchange on the wire; it is not written again.
    EXPECT_TRUE(inFlight->done && inFlight->error);
    // Runs well past the time the answer was due. One write in total means that neither the first
    // frame was repeated nor the queued one sent.
    clock.advance(3000);
    EXPECT_EQ(keyboard->writes().size(), 1u);
}

} // namespace
