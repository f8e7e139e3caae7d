#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

class QObject;
class QTimer;

namespace vantrel {

using TimerId = std::uint64_t;

// The one millisecond clock of the device link, with one-shot timers. Injectable so that tests
// run time-outs and delays in virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
    // Runs `callback` once after `delayMs` (0 = as soon as the event loop gets to it).
    virtual TimerId schedule(qint64 delayMs, std::function<void()> callback) = 0;
    // Cancelling a timer that already fired or never existed does nothing.
    virtual void cancel(TimerId id) = 0;
};

// Monotonic wall clock; timers run on the Qt event loop of the calling thread.
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;
    qint64 nowMs() const override;
    TimerId schedule(qint64 delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    // Shared monotonic time, usable from any thread (transport reader threads stamp arrivals).
    static qint64 steadyNowMs();

private:
    TimerId m_nextId = 1;
    std::unordered_map<TimerId, QTimer*> m_timers;
    // Short waits (device answers, 1 ms simulated latency) go to a precise timer thread.
    std::unique_ptr<class PreciseTimerThread> m_precise;
    std::unique_ptr<QObject> m_receiver;
    std::unordered_map<TimerId, bool> m_preciseLive;
};

// Virtual time for tests: nothing happens until the test advances the clock. Timers due at the
// same time fire in the order they were scheduled.
class VirtualClock final : public Clock {
public:
    qint64 nowMs() const override { return m_now; }
    TimerId schedule(qint64 delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    // Moves time forward by `ms`, firing every timer that falls due on the way (including timers
    // scheduled by those timers).
    void advance(qint64 ms);
    // Fires the timers due now (for example answers scheduled with no delay).
    void runDue() { advance(0); }
    // Jumps to the next pending timer and fires it; false when none is pending.
    bool advanceToNext();
    // Fires only the earliest pending timer (not the ones it schedules for the same moment), so
    // a test can stop a flow between any two steps; false when none is pending.
    bool step();
    bool hasPending() const { return !m_queue.empty(); }

private:
    struct Key {
        qint64 due;
        TimerId id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    qint64 m_now = 0;
    TimerId m_nextId = 1;
    std::map<Key, std::function<void()>> m_queue;
    std::unordered_map<TimerId, qint64> m_dueById;
};

} // namespace vantrel
