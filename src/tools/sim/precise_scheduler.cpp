#include "tools/sim/precise_scheduler.h"

#include <QMetaObject>
#include <QPointer>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace vantrel::sim {

namespace {
// How long before a due time the event loop is woken: a sleeping thread wakes a few tens of
// microseconds late and the posted wake-up takes some more, and that stretch is spent waiting
// on the event loop's thread instead.
constexpr auto kWakeEarly = std::chrono::microseconds(150);
} // namespace

PreciseScheduler::PreciseScheduler(QObject* parent)
    : QObject(parent), m_waker([this] { wakerLoop(); }) {}

PreciseScheduler::~PreciseScheduler() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_waker.join();
}

void PreciseScheduler::runAt(Clock::time_point due, std::function<void()> callback) {
    const bool earliest = m_due.empty() || due < m_due.begin()->first;
    m_due.emplace(due, std::move(callback));
    if (earliest)
        wakeBefore(due);
}

void PreciseScheduler::runAfter(std::chrono::nanoseconds delay, std::function<void()> callback) {
    runAt(Clock::now() + delay, std::move(callback));
}

void PreciseScheduler::wakeBefore(Clock::time_point due) {
    {
        std::lock_guard lock(m_mutex);
        m_wakeAt = due - kWakeEarly;
    }
    m_changed.notify_all();
}

void PreciseScheduler::runDue() {
    // A callback may destroy the scheduler (through its owner) or add callbacks.
    const QPointer<PreciseScheduler> alive(this);
    while (alive && !m_due.empty()) {
        const auto due = m_due.begin()->first;
        if (due - Clock::now() > kWakeEarly)
            break;
        while (Clock::now() < due)
            std::this_thread::yield();
        auto callback = std::move(m_due.begin()->second);
        m_due.erase(m_due.begin());
        callback();
    }
    if (alive && !m_due.empty())
        wakeBefore(m_due.begin()->first);
}

void PreciseScheduler::wakerLoop() {
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); // this thread's sleeps end on time
#endif
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_wakeAt) {
            m_changed.wait(lock);
            continue;
        }
        if (Clock::now() < *m_wakeAt) {
            m_changed.wait_until(lock, *m_wakeAt);
            continue;
        }
        m_wakeAt.reset();
        QMetaObject::invokeMethod(this, &PreciseScheduler::runDue, Qt::QueuedConnection);
    }
}

} // namespace vantrel::sim
