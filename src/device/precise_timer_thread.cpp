/*
 * Keeps timers in a map ordered by due time and serves them from one thread, which posts each
 * callback to its receiver's event loop. schedule, cancel and the destructor change the shared
 * state under the mutex; schedule and the destructor also wake the thread to look again.
 */
#include "device/precise_timer_thread.h"

#include <QMetaObject>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace vantrel {

PreciseTimerThread::PreciseTimerThread() : m_thread([this] { run(); }) {}

// Timers still waiting at this point are dropped without being posted.
PreciseTimerThread::~PreciseTimerThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PreciseTimerThread::schedule(std::uint64_t id, Clock::time_point due, QObject* receiver,
                                  std::function<void()> callback) {
    {
        std::lock_guard lock(m_mutex);
        m_due.emplace(due, Entry{id, QPointer<QObject>(receiver), std::move(callback)});
    }
    m_wake.notify_all();
}

// Only a timer still in the map can be cancelled; a callback already posted to the receiver will
// still run.
void PreciseTimerThread::cancel(std::uint64_t id) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_due.begin(); it != m_due.end(); ++it) {
        if (it->second.id == id) {
            m_due.erase(it);
            return;
        }
    }
}

namespace {
// Sleeping is only accurate to tens of microseconds; the last stretch before a timer is due is
// spent yielding instead.
constexpr auto kSpinWindow = std::chrono::microseconds(150);
} // namespace

void PreciseTimerThread::run() {
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); // no coalescing of this thread's wake-ups
#endif
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_due.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto due = m_due.begin()->first;
        // A timer due at 1000 µs is slept on until 850 µs. Each wake-up restarts the loop, because
        // an earlier timer, a cancellation or a stop may have come in.
        if (Clock::now() < due - kSpinWindow) {
            m_wake.wait_until(lock, due - kSpinWindow);
            continue;
        }
        if (Clock::now() < due) {
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
            continue;
        }
        Entry entry = std::move(m_due.begin()->second);
        m_due.erase(m_due.begin());
        lock.unlock();
        if (QObject* receiver = entry.receiver.data())
            QMetaObject::invokeMethod(receiver, std::move(entry.callback), Qt::QueuedConnection);
        lock.lock();
    }
}

} // namespace vantrel
