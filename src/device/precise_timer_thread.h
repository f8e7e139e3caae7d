#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace vantrel {

// Fires short timers with sub-millisecond accuracy. The event loop's own timers are only
// millisecond-granular and usually late by a fraction of a millisecond, which adds up over
// thousands of device exchanges; this thread sleeps until the exact due time and then posts the
// callback to the receiver's thread.
class PreciseTimerThread {
public:
    using Clock = std::chrono::steady_clock;

    PreciseTimerThread();
    ~PreciseTimerThread();

    void schedule(std::uint64_t id, Clock::time_point due, QObject* receiver,
                  std::function<void()> callback);
    void cancel(std::uint64_t id);

private:
    struct Entry {
        std::uint64_t id;
        QPointer<QObject> receiver;
        std::function<void()> callback;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::multimap<Clock::time_point, Entry> m_due;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace vantrel
