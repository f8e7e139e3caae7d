/*
 * Runs the startup sequence twice against a fake backend and a virtual clock, checking that the
 * first run creates the objects in a fixed order and the second creates nothing.
 */
#include "app/startup_sequence.h"

#include "support/fake_hid.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(StartupSequenceTest, CreatesEachObjectOnceInOrder) {
    VirtualClock clock;
    test::FakeBackend backend(clock);
    StartupSequence startup(backend, clock);
    EXPECT_FALSE(startup.hasRun());

    startup.run();
    ASSERT_TRUE(startup.hasRun());
    const std::vector<std::string> order{"DeviceSdk", "appEvents", "router", "scaling"};
    EXPECT_EQ(startup.creationOrder(), order);
    DeviceSdk* sdk = &startup.deviceSdk();
    Router* router = &startup.router();

    // A second run must keep earlier references valid, so addresses are compared too.
    startup.run();
    EXPECT_EQ(startup.creationOrder(), order);
    EXPECT_EQ(&startup.deviceSdk(), sdk);
    EXPECT_EQ(&startup.router(), router);
}

} // namespace
} // namespace vantrel
