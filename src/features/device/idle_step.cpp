#include "features/device/idle_step.h"

#include <algorithm>
#include <utility>

namespace vantrel {

IdleStep::IdleStep(Clock& clock, std::function<bool()> isIdle, std::function<void()> step)
    : m_clock(clock), m_isIdle(std::move(isIdle)), m_step(std::move(step)) {}

void IdleStep::request() {
    if (m_timer)
        return;
    m_deadline = m_clock.nowMs() + kMaxWaitMs;
    // Looked at first on the next turn of the event loop, once the caller's own work is queued.
    m_timer = m_clock.schedule(0, [this] { check(); });
}

void IdleStep::cancel() {
    if (m_timer)
        m_clock.cancel(*m_timer);
    m_timer.reset();
}

void IdleStep::check() {
    m_timer.reset();
    const qint64 now = m_clock.nowMs();
    if (now >= m_deadline || m_isIdle()) {
        m_step();
        return;
    }
    m_timer = m_clock.schedule(std::min(kCheckEveryMs, m_deadline - now), [this] { check(); });
}

} // namespace vantrel
