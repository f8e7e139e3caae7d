/*
 * Drives the router through navigation with its device hooks replaced by fixture fields. A push
 * stops polling, may try to connect, and then settles on a page, which the tests read from the
 * result, the history and the recorded route changes. Connecting waits on a virtual clock, so a
 * test can place a second navigation in the middle of the first.
 */
#include "app/router.h"

#include "device/delay.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vantrel {
namespace {

using test::finish;

// What the connect attempt of the guard does when it runs.
enum class Connect { Refuses, Succeeds, Fails };

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hooks read the fields when they run, not when they are set, so a test can change the
        // connection between two navigations.
        router.setHooks({
            .stopPolling = [this] { ++pollingStops; },
            .isConnected = [this] { return connected; },
            .connectDevice = [this]() -> QCoro::Task<bool> {
                ++connectAttempts;
                // The outcome is read after this wait, so the attempt stays pending until the
                // virtual clock has moved on by the delay.
                co_await delay(clock, connectDelayMs);
                if (connect == Connect::Fails)
                    throw std::runtime_error("timeout");
                co_return connect == Connect::Succeeds;
            },
        });
        QObject::connect(&router, &Router::routeChanged,
                         [this](const QString& path, const QString&) { changes << path; });
    }

    VirtualClock clock;
    Router router;
    bool connected = false;
    Connect connect = Connect::Refuses;
    qint64 connectDelayMs = 50;
    int connectAttempts = 0;
    int pollingStops = 0;
    QStringList changes;
};

// Resolving is static and needs no hooks. A trailing slash, a query, a fragment and letter case
// are ignored, but the whole path must match: "/devices" and "/device/extra" are not found
// although both begin with a known path.
TEST(RouterResolveTest, MapsPathsToRoutes) {
    const struct {
        const char* path;
        ResolvedRoute route;
    } rows[] = {
        {"/", {"/connect", "connect"}},
        {"", {"/connect", "connect"}},
        {"/connect", {"/connect", "connect"}},
        {"/device", {"/device", "device"}},
        {"/device/", {"/device", "device"}},
        {"/device?tab=light#top", {"/device", "device"}},
        {"/Device", {"/device", "device"}},
        {"/devices", {"/result/404", "404Page"}},
        {"/device/extra", {"/result/404", "404Page"}},
        {"/result/404", {"/result/404", "404Page"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Router::resolve(QString::fromLatin1(row.path)), row.route) << row.path;
}

// One navigation from a fresh router. The expected number of attempts shows whether the guard
// tried to connect at all, which the final page alone would not tell.
struct GuardCase {
    const char* name;
    const char* path;
    bool connected;
    Connect connect;
    const char* endsOn;
    int connectAttempts;
};

class RouterGuardTest : public RouterTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(RouterGuardTest, EndsOnTheExpectedPage) {
    const GuardCase& row = GetParam();
    connected = row.connected;
    connect = row.connect;

    EXPECT_EQ(finish(clock, router.push(QString::fromLatin1(row.path))), QLatin1String(row.endsOn));
    EXPECT_EQ(router.currentPath(), QLatin1String(row.endsOn));
    EXPECT_EQ(connectAttempts, row.connectAttempts);
    // Holds for redirected cases too: a refused "/device" ends on "/connect" with one stop, one
    // route change and one history entry, so the refused page never appears in between.
    EXPECT_EQ(pollingStops, 1) << "the polling loop stops before every change";
    EXPECT_EQ(changes, QStringList{QLatin1String(row.endsOn)});
    EXPECT_EQ(router.history().size(), 1);
}

// Connecting is tried only for a page other than "/connect" while no device is connected. The
// guard comes before the not-found page: "/settings" ends on "/connect" when the attempt is
// refused, and on "/result/404" only when connected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouterGuardTest,
    ::testing::Values(
        GuardCase{"root_goes_to_connect", "/", false, Connect::Refuses, "/connect", 0},
        GuardCase{"connect_always_allowed", "/connect", false, Connect::Fails, "/connect", 0},
        GuardCase{"device_without_keyboard", "/device", false, Connect::Refuses, "/connect", 1},
        GuardCase{"device_connect_fails", "/device", false, Connect::Fails, "/connect", 1},
        GuardCase{"device_connects", "/device", false, Connect::Succeeds, "/device", 1},
        GuardCase{"device_connected", "/device", true, Connect::Refuses, "/device", 0},
        GuardCase{"unknown_without_keyboard", "/settings", false, Connect::Refuses, "/connect", 1},
        GuardCase{"unknown_connected", "/settings", true, Connect::Refuses, "/result/404", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouterTest, RefusedNavigationReplacesTheCurrentEntry) {
    finish(clock, router.push(QStringLiteral("/")));
    EXPECT_EQ(finish(clock, router.push(QStringLiteral("/device"))), QStringLiteral("/connect"));
    // One entry, not two: the refused push leaves no second "/connect" to step back through.
    EXPECT_EQ(router.history(), QStringList{QStringLiteral("/connect")});
}

TEST_F(RouterTest, UnknownPathShowsNotFoundWithAWayBack) {
    connected = true;
    finish(clock, router.push(QStringLiteral("/device")));
    EXPECT_EQ(finish(clock, router.push(QStringLiteral("/no/such/page"))),
              QStringLiteral("/result/404"));
    EXPECT_EQ(router.currentName(), QStringLiteral("404Page"));
    // The address asked for is kept beside the not-found route, and going back clears it.
    EXPECT_EQ(router.requestedPath(), QStringLiteral("/no/such/page"));

    EXPECT_EQ(finish(clock, router.back()), QStringLiteral("/device"));
    EXPECT_EQ(router.requestedPath(), QString());
    EXPECT_EQ(router.history(), QStringList{QStringLiteral("/device")});
}

TEST_F(RouterTest, WayBackFromAFirstPageNotFoundLeadsToTheStartPage) {
    connected = true;
    finish(clock, router.push(QStringLiteral("/nowhere")));
    // The not-found page is the only entry, so there is no earlier page to return to. Dropping the
    // connection as well shows that the way back needs no device.
    connected = false;
    EXPECT_EQ(finish(clock, router.back()), QStringLiteral("/connect"));
    EXPECT_EQ(router.history(), QStringList{QStringLiteral("/connect")});
}

TEST_F(RouterTest, LaterNavigationWinsOverOneStillConnecting) {
    connect = Connect::Succeeds;
    connectDelayMs = 1000;
    // The push is only watched, not finished, because it has to stay pending in its 1000 ms
    // connect delay while the next one runs.
    auto toDevice = test::watch(router.push(QStringLiteral("/device")));
    clock.advance(100);
    EXPECT_EQ(finish(clock, router.push(QStringLiteral("/connect"))), QStringLiteral("/connect"));
    // Takes the clock past the first attempt's delay. That attempt now succeeds, yet its
    // navigation must report the page the later one reached and cause no further route change.
    clock.advance(1000);
    ASSERT_TRUE(toDevice->done);
    EXPECT_EQ(*toDevice->value, QStringLiteral("/connect"));
    EXPECT_EQ(router.currentPath(), QStringLiteral("/connect"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("/connect")});
}

} // namespace
} // namespace vantrel
