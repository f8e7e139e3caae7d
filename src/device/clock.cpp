#include "device/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vantrel {

SystemClock::SystemClock() = default;

SystemClock::~SystemClock() {
    for (auto& [id, timer] : m_timers)
        delete timer;
}

qint64 SystemClock::steadyNowMs() {
    static const QElapsedTimer epoch = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return epoch.elapsed();
}

qint64 SystemClock::nowMs() const { return steadyNowMs(); }

TimerId SystemClock::schedule(qint64 delayMs, std::function<void()> callback) {
    const TimerId id = m_nextId++;
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    // Short waits (device answers, 1 ms simulated latency) need millisecond accuracy.
    timer->setTimerType(delayMs < 50 ? Qt::PreciseTimer : Qt::CoarseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, cb = std::move(callback)] {
        auto it = m_timers.find(id);
        if (it != m_timers.end()) {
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
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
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

bool VirtualClock::advanceToNext() {
    if (m_queue.empty())
        return false;
    advance(m_queue.begin()->first.due - m_now);
    return true;
}

} // namespace vantrel
