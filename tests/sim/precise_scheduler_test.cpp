// The simulator's answer timer: callbacks run on the owner's event loop, never before their time,
// in the order given, and not at all once the scheduler is gone.

#include "sim_test_support.h"
#include "tools/sim/precise_scheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using sim::PreciseScheduler;
using test::waitUntil;
using namespace std::chrono_literals;

TEST(PreciseScheduler, RunsEachCallbackAtOrAfterItsTimeInTheOrderGiven) {
    PreciseScheduler scheduler;
    const auto start = PreciseScheduler::Clock::now();
    std::vector<std::string> ran;
    std::vector<bool> onTime;
    const auto note = [&](std::string name, PreciseScheduler::Clock::time_point due) {
        return [&, name, due] {
            ran.push_back(name);
            onTime.push_back(PreciseScheduler::Clock::now() >= due);
        };
    };
    scheduler.runAt(start + 3ms, note("late", start + 3ms));
    scheduler.runAt(start + 1ms, note("first", start + 1ms));
    scheduler.runAt(start + 1ms, note("second", start + 1ms));
    // A callback may schedule more, also for a time already past.
    scheduler.runAt(start + 2ms, [&] {
        ran.push_back("chain");
        onTime.push_back(true);
        scheduler.runAt(start, note("chained", start));
    });

    ASSERT_TRUE(waitUntil([&] { return ran.size() == 5; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "chain", "chained", "late"}));
    EXPECT_EQ(onTime, std::vector<bool>(5, true));
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

TEST(PreciseScheduler, DroppingTheSchedulerDropsWhatIsPending) {
    bool ran = false;
    {
        PreciseScheduler scheduler;
        scheduler.runAfter(0ms, [&] { ran = true; });
    }
    // The wake-up may already be posted; nothing runs for the scheduler that is gone.
    QDeadlineTimer deadline(20);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace vantrel
