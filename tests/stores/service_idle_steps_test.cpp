// The device page's idle-time steps that use the vendor web service: the switch library and the
// online firmware check, against the local fake service over real HTTP while the keyboard runs
// in virtual time.

#include "features/webservice/web_service_client.h"
#include "store_bench.h"
#include "tools/sim/fake_vendor_service.h"
#include "webservice/network_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Opens a device page on a virtual keyboard, lets its idle steps talk to a fake service over real
// HTTP, and checks what ends up in the performance store and the online update. Answers that
// differ from the fake's own are scripted before connecting, because opening the page starts the
// requests. After that, turnUntil has to drive two sources of progress, the virtual clock for the
// keyboard and Qt's event loop for the sockets. The keyboard model is a fixture parameter, so a
// derived fixture changes only what the keyboard lists.
sim::Model listingAxes(std::vector<std::uint16_t> ids) {
    sim::Model model = sim::modelByName("vantrel75");
    model.keys.axisIds = std::move(ids);
    return model;
}

class ServiceIdleSteps : public ::testing::Test {
protected:
    // The model has to be known here, since the bench plugs its keyboards in while it is being
    // constructed, before SetUp runs.
    explicit ServiceIdleSteps(const sim::Model& model = sim::modelByName("vantrel75"))
        : bench({model}) {}
    // A fatal failure in SetUp keeps the test body from running, so no test connects to an address
    // nobody listens on.
    void SetUp() override { ASSERT_NE(service.listenLocally(), 0); }

    void connectWith(const QString& address) {
        client = std::make_unique<webservice::WebServiceClient>(
            webservice::WebServiceSettings{address, {}}, bench.clock);
        // The client goes in before the page opens, so the idle steps find it when they start.
        bench.session->useWebService(client.get());
        ASSERT_TRUE(bench.connectAndOpen());
    }
    // Turns the event loop and the keyboard's due timers until `ready` holds (bounded).
    bool turnUntil(const std::function<bool()>& ready) {
        // This limit is wall-clock time: replies arrive over real sockets, and virtual time would
        // not pass by itself while waiting for them.
        QDeadlineTimer deadline(kNetworkBoundMs);
        while (!ready() && !deadline.hasExpired()) {
            bench.clock.runDue();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Asks once more, so a condition met in the last turn counts even if the deadline has
        // passed by then.
        return ready();
    }
    // Compares the path alone; the query is held separately, so parameters such as board_id do not
    // affect the match.
    bool serviceAsked(const QString& path) const {
        for (const auto& request : service.requests())
            if (request.path == path)
                return true;
        return false;
    }

    StoreBench bench;
    sim::FakeVendorService service;
    std::unique_ptr<webservice::WebServiceClient> client;
};

class KeyboardListingSevenAndThree : public ServiceIdleSteps {
protected:
    KeyboardListingSevenAndThree() : ServiceIdleSteps(listingAxes({7, 3})) {}
};

TEST_F(KeyboardListingSevenAndThree, OnlyTheSwitchTheServiceKnowsIsOfferedAtItsPlace) {
    service.script(
        "/api/v1/getAxisList", 200,
        R"({"code":200,"data":[{"axis_id":3,"axis_name":"Three","drive_range":"4.0"}]})");
    connectWith(service.address());
    const PerformanceStore& store = bench.session->performance();
    ASSERT_TRUE(turnUntil([&] { return store.hasSwitches(); }));

    const SwitchLibrary& library = store.switches();
    EXPECT_EQ(library.version(), SwitchLibraryVersion::V1);
    ASSERT_EQ(library.offered().size(), 1u);
    // The index is the place in the keyboard's own list {7, 3}, not in the offered list: id 3
    // stands at place 1 although it is the only entry offered.
    EXPECT_EQ(library.offered()[0].axisIndex, 1);
    TravelRecord key;
    key.axis = 1;
    ASSERT_NE(library.switchOf(key), nullptr);
    EXPECT_EQ(library.switchOf(key)->name, "Three");
    // Place 0 holds id 7, which the scripted answer lacks, so the lookup gives null instead of the
    // neighbouring switch.
    key.axis = 0;
    EXPECT_EQ(library.switchOf(key), nullptr);
}

class KeyboardListingNone : public ServiceIdleSteps {
protected:
    KeyboardListingNone() : ServiceIdleSteps(sim::modelByName("vantrel108")) {}
};

TEST_F(KeyboardListingNone, TheGroupsForThisKeyboardAreAskedFor) {
    connectWith(service.address());
    const PerformanceStore& store = bench.session->performance();
    ASSERT_TRUE(turnUntil([&] { return store.hasSwitches(); }));
    EXPECT_EQ(store.switches().version(), SwitchLibraryVersion::V2);
    EXPECT_FALSE(store.switches().groups().empty());
    // Without this the loop below would pass when no such request had been made.
    ASSERT_TRUE(serviceAsked("/api/v1/getAxisListV3"));
    const auto& info = *bench.session->device().info();
    for (const auto& request : service.requests()) {
        if (request.path == "/api/v1/getAxisListV3") {
            EXPECT_EQ(request.query.queryItemValue("board_id"),
                      QString::fromStdString(info.boardIdHex()));
        }
    }
}

TEST_F(ServiceIdleSteps, TheFirmwareCheckSetsTheUpdateFlagAndFetchesTheImage) {
    connectWith(service.address());
    const OnlineUpdate& update = bench.session->onlineUpdate();
    // The image is the last result to arrive, so waiting for it covers both the check and the
    // download.
    ASSERT_TRUE(turnUntil([&] { return !update.binData().isEmpty(); }));
    EXPECT_TRUE(bench.session->device().hasNewVersion());
    EXPECT_FALSE(update.httpReturnNoFirmware());
    ASSERT_TRUE(update.resBin().has_value());
    EXPECT_FALSE(update.firmwares().empty());
}

TEST_F(ServiceIdleSteps, AFailingServiceLeavesTheLibraryEmptyWithoutAToast) {
    service.script("/api/v1/getAxisList", 500, R"({"code":500})");
    service.script("/api/v1/getKeyboardFirmware", 500, R"({"code":500})");
    Spy toasts(bench.session.get(), &DeviceSession::toastRequested);
    Spy failures(bench.session.get(), &DeviceSession::loadFailed);
    connectWith(service.address());
    ASSERT_TRUE(turnUntil([&] {
        return serviceAsked("/api/v1/getAxisList") &&
               bench.session->onlineUpdate().httpReturnNoFirmware();
    }));
    // A recorded request does not mean its answer has been dealt with, so pending timers run out
    // before the absence of toasts and failures is checked.
    bench.settle();
    EXPECT_FALSE(bench.session->performance().hasSwitches());
    EXPECT_FALSE(bench.session->device().hasNewVersion());
    EXPECT_EQ(toasts.count(), 0);
    EXPECT_EQ(failures.count(), 0);
}

TEST_F(ServiceIdleSteps, AProfileSwitchLooksForALibraryStillMissing) {
    service.script("/api/v1/getAxisList", 500, R"({"code":500})");
    connectWith(service.address());
    ASSERT_TRUE(turnUntil([&] { return serviceAsked("/api/v1/getAxisList"); }));
    bench.settle();
    ASSERT_FALSE(bench.session->performance().hasSwitches());

    // Replaces the failing answer, so only a fresh request can fill the library now.
    service.script("/api/v1/getAxisList", 200,
                   R"({"code":200,"data":[{"axis_id":12,"axis_name":"Twelve"}]})");
    // The first report after the page opened answers the load's own read; the second refreshes.
    // (Virtual time moves only by the debounce: the request's time-out runs on the same clock.)
    for (int slot : {1, 2}) {
        bench.keyboard()->switchProfileOnKeyboard(slot);
        bench.clock.advance(DeviceSession::kSwitchDebounceMs);
    }
    ASSERT_TRUE(turnUntil([&] { return bench.session->performance().hasSwitches(); }));
    EXPECT_EQ(bench.session->performance().switches().offered().front().name, "Twelve");
}

TEST_F(ServiceIdleSteps, WithoutAnAddressEverythingWorksOffline) {
    Spy toasts(bench.session.get(), &DeviceSession::toastRequested);
    connectWith({});
    bench.settle();
    // The flag also becomes true when there is no service to ask, so the step still comes to an
    // end.
    ASSERT_TRUE(turnUntil([&] { return bench.session->onlineUpdate().httpReturnNoFirmware(); }));
    EXPECT_FALSE(bench.session->performance().hasSwitches());
    EXPECT_FALSE(bench.session->keyboard().keyboardLayout().empty());
    EXPECT_EQ(toasts.count(), 0);
    EXPECT_TRUE(service.requests().empty());
}

} // namespace
