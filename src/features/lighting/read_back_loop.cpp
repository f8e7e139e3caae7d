/*
 * Runs a self-renewing frame timer that starts a read when none is running and the gap has passed.
 * The reading flag is set in frame and dropped by readOnce.
 */
#include "features/lighting/read_back_loop.h"

#include <utility>

namespace vantrel {

ReadBackLoop::ReadBackLoop(Clock& clock, Read read) : m_clock(clock), m_read(std::move(read)) {}

ReadBackLoop::~ReadBackLoop() {
    stop();
    m_flows.cancel();
}

void ReadBackLoop::start(bool fresh) {
    stop();
    if (fresh)
        m_lastStart.reset();
    m_frame = m_clock.schedule(0, [this] { frame(); });
}

void ReadBackLoop::stop() {
    if (m_frame)
        m_clock.cancel(*m_frame);
    m_frame.reset();
}

void ReadBackLoop::frame() {
    // Scheduled before the check below, so a skipped frame still keeps the loop going.
    m_frame = m_clock.schedule(kFrameMs, [this] { frame(); });
    const qint64 now = m_clock.nowMs();
    if (m_reading || (m_lastStart && now - *m_lastStart < kMinGapMs))
        return;
    m_lastStart = now;
    m_reading = true;
    readOnce();
}

QCoro::Task<void> ReadBackLoop::readOnce() {
    const FlowOwner::Token token = m_flows.token();
    // Failures are left alone: the next frame reads again.
    co_await m_flows.attempt(m_read());
    // After cancellation the loop may be gone, so no member is touched.
    if (token.isCancelled())
        co_return;
    m_reading = false;
}

} // namespace vantrel
