#include "device/clock.h"

#include "device/precise_timer_thread.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vantrel {

namespace {
// Waits shorter than this are timed by the precise timer thread.
constexpr qint64 kPreciseLimitMs = 20;
} // namespace

SystemClock::SystemClock()
    : m_precise(std::make_unique<PreciseTimerThread>()), m_receiver(std::make_unique<QObject>()) {}

SystemClock::~SystemClock() {
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_precise.reset(); // joins the thread; the receiver then drops anything still posted
}

qint64 SystemClock::steadyNowMs() {
    static const QElapsedTimer epoch = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return epoch.elapsed();
}

qint64 SystemClock::nowMs() const {
    return steadyNowMs();
}

TimerId SystemClock::schedule(qint64 delayMs, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    if (delayMs > 0 && delayMs < kPreciseLimitMs) {
        m_preciseLive[id] = true;
        m_precise->schedule(id,
                            std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs),
                            m_receiver.get(), [this, id, cb = std::move(callback)] {
                                if (m_preciseLive.erase(id) > 0)
                                    cb();
                            });
        return id;
    }
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    // Precise whatever the wait: a coarse timer may fire up to 5 % early, and an answer
    // time-out or a wait for the keyboard must never end before its time.
    timer->setTimerType(Qt::PreciseTimer);
    const qint64 due = nowMs() + qMax<qint64>(0, delayMs);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, due, cb = std::move(callback)] {
        auto it = m_timers.find(id);
        if (it != m_timers.end()) {
            // Should the event loop still wake early, the rest of the wait runs first.
            if (const qint64 rest = due - nowMs(); rest > 0) {
                it->second->start(static_cast<int>(rest));
                return;
            }
            it->second->deleteLater();
            m_timers.erase(it);
        }
        cb();
    });
    m_timers.emplace(id, timer);
    timer->start(static_cast<int>(qMax<qint64>(0, delayMs)));
    return id;
}

void SystemClock::cancel(TimerId id) {
    if (m_preciseLive.erase(id) > 0) {
        m_precise->cancel(id);
        return;
    }
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    // A timer leaves the list before its callback runs, so one found here is not firing and can
    // go at once (a deferred delete would cost every answered exchange an event loop wake-up).
    delete it->second;
    m_timers.erase(it);
}

TimerId VirtualClock::schedule(qint64 delayMs, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    const qint64 due = m_now + qMax<qint64>(0, delayMs);
    m_queue.emplace(Key{due, id}, std::move(callback));
    m_dueById.emplace(id, due);
    return id;
}

void VirtualClock::cancel(TimerId id) {
    auto it = m_dueById.find(id);
    if (it == m_dueById.end())
        return;
    m_queue.erase(Key{it->second, id});
    m_dueById.erase(it);
}

void VirtualClock::advance(qint64 ms) {
    const qint64 target = m_now + qMax<qint64>(0, ms);
    while (!m_queue.empty() && m_queue.begin()->first.due <= target) {
        auto node = m_queue.extract(m_queue.begin());
        m_dueById.erase(node.key().id);
        m_now = node.key().due;
        node.mapped()();
    }
    m_now = target;
}

bool VirtualClock::step() {
    if (m_queue.empty())
        return false;
    auto node = m_queue.extract(m_queue.begin());
    m_dueById.erase(node.key().id);
    m_now = node.key().due;
    node.mapped()();
    return true;
}

bool VirtualClock::advanceToNext() {
    if (m_queue.empty())
        return false;
    advance(m_queue.begin()->first.due - m_now);
    return true;
}

} // namespace vantrel
