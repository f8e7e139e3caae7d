/*
 * Measures a load as the reports written since `begin()`, and emits that count with the expected
 * end at the start, on identification and on a timer that renews itself. A complete, identified
 * load replaces the size remembered for its kind.
 */
#include "features/device/load_progress.h"

#include "device/hid_service.h"

namespace vantrel {

LoadProgress::LoadProgress(const HidService& hid, Clock& clock, QObject* parent)
    : QObject(parent), m_hid(hid), m_clock(clock) {}

void LoadProgress::begin() {
    stopReporting();
    m_kind.clear();
    m_start = m_hid.reportsWritten();
    m_running = true;
    report();
    scheduleReport();
}

void LoadProgress::identify(const QString& kind) {
    m_kind = kind;
    if (m_running)
        report();
}

void LoadProgress::finish(bool complete) {
    stopReporting();
    m_running = false;
    if (!complete || m_kind.isEmpty())
        return;
    m_sizes.insert(m_kind, done());
    emit sizeLearned(m_kind, done());
}

int LoadProgress::done() const {
    return int(m_hid.reportsWritten() - m_start);
}

std::optional<int> LoadProgress::expected() const {
    const auto size = m_sizes.constFind(m_kind);
    if (m_kind.isEmpty() || size == m_sizes.cend())
        return std::nullopt;
    return *size;
}

void LoadProgress::report() {
    // With 200 remembered, a count of 50 is reported as (50, 200) and a count of 230 as (230,
    // 230).
    const int count = done();
    // A load that takes more than the last one shows its own count as the end.
    const int end = expected() ? std::max(*expected(), count) : 0;
    emit progressed(count, end);
}

void LoadProgress::scheduleReport() {
    m_timer = m_clock.schedule(kReportEveryMs, [this] {
        // This timer has already fired; dropping its id keeps stopReporting() from cancelling one
        // that is spent.
        m_timer.reset();
        report();
        scheduleReport();
    });
}

void LoadProgress::stopReporting() {
    if (m_timer)
        m_clock.cancel(*m_timer);
    m_timer.reset();
}

} // namespace vantrel
