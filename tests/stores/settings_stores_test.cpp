// The gamepad and wireless stores over virtual keyboards: what each keyboard offers, and what is
// refused before anything is written.

#include "store_bench.h"

#include "protocol/error.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr std::uint8_t kThreeModeClass = 13;
constexpr std::uint8_t kSetSleepTime = 2;
constexpr std::uint8_t kHandleClass = 16;
constexpr std::uint8_t kHandleSetting = 2;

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

    bench.keyboard()->clearTraffic();
    for (const auto& [shallow, deep] : {std::pair{7, 30}, std::pair{5, 0}}) {
        try {
            bench.run(wireless.setSleepTime(shallow, deep));
            ADD_FAILURE() << shallow << " " << deep << " not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::BadInput);
        }
    }
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kThreeModeClass, kSetSleepTime}), 0);
    EXPECT_EQ(wireless.sleepTime(), stored);
}

TEST(SettingsStores, AWiredKeyboardWithoutGamepadRefusesBoth) {
    StoreBench bench("vantrel108");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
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
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kHandleClass, kHandleSetting}), 1);
}

} // namespace
