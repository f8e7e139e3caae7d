// The system clock's timers never end a wait early. Qt's default (coarse) timers may fire up to
// 5 % before their time, which once retried an answer time-out at 952 ms of 1000. The test only
// checks the lower bound, so a busy machine can make it slower but not wrong.

#include "device/clock.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

using namespace vantrel;

namespace {

TEST(SystemClockTest, WaitsNeverEndBeforeTheirTime) {
    SystemClock clock;
    QEventLoop loop;
    struct Wait {
        qint64 due = 0;
        qint64 endedAt = -1;
    };
    const std::vector<qint64> delays = {5, 25, 50, 60, 75, 90, 110, 130, 150, 175, 200};
    std::vector<Wait> waits(delays.size());
    std::size_t pending = delays.size();
    for (std::size_t i = 0; i < delays.size(); ++i) {
        waits[i].due = clock.nowMs() + delays[i];
        clock.schedule(delays[i], [&, i] {
            waits[i].endedAt = clock.nowMs();
            if (--pending == 0)
                loop.quit();
        });
    }
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a safety net, never the expectation
    loop.exec();

    ASSERT_EQ(pending, 0u);
    for (std::size_t i = 0; i < waits.size(); ++i)
        EXPECT_GE(waits[i].endedAt, waits[i].due) << "a wait of " << delays[i] << " ms";
}

} // namespace
