#pragma once

// Runs callbacks on the event loop of the thread that owns the scheduler, at their due time to
// within a few microseconds. The event loop's own timers count whole milliseconds and wake late
// by tens of microseconds, which a keyboard answering after 1 ms turns into a tenth more time
// per exchange. Here a waker thread sleeps until shortly before the earliest due time and posts a
// wake-up; the event loop then waits out the last stretch itself and runs the callback. Posted
// wake-ups are events, so they also arrive while socket notifications are held back.

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace vantrel::sim {

class PreciseScheduler : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    explicit PreciseScheduler(QObject* parent = nullptr);
    // Drops every callback not yet run.
    ~PreciseScheduler() override;

    // Callbacks due at the same time run in the order they were given.
    void runAt(Clock::time_point due, std::function<void()> callback);
    void runAfter(std::chrono::nanoseconds delay, std::function<void()> callback);

    std::size_t pendingCount() const { return m_due.size(); }
    // When the earliest pending callback is due; nullopt when none is pending.
    std::optional<Clock::time_point> nextDue() const {
        return m_due.empty() ? std::nullopt : std::optional(m_due.begin()->first);
    }

private:
    void runDue();
    void wakeBefore(Clock::time_point due);
    void wakerLoop();

    std::multimap<Clock::time_point, std::function<void()>> m_due;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_wakeAt;
    bool m_stopping = false;
    std::thread m_waker;
};

} // namespace vantrel::sim
