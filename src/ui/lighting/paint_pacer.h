#pragma once

// Lets the read colours reach the picture at most once per interval: a request inside the
// interval runs at its end, with the newest colours.

#include "device/clock.h"
#include "device/flow_owner.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace vantrel::ui {

class PaintPacer {
public:
    static constexpr qint64 kIntervalMs = 100;

    PaintPacer(Clock& clock, FlowOwner& flows) : m_clock(clock), m_flows(flows) {}
    ~PaintPacer() { forget(); }
    PaintPacer(const PaintPacer&) = delete;
    PaintPacer& operator=(const PaintPacer&) = delete;

    void request(std::function<void()> paint) {
        m_paint = std::move(paint);
        if (m_timer)
            return;
        const qint64 now = m_clock.nowMs();
        const qint64 wait = m_last ? std::max<qint64>(0, *m_last + kIntervalMs - now) : 0;
        if (wait == 0) {
            run();
            return;
        }
        m_timer = m_flows.schedule(m_clock, wait, [this] {
            m_timer.reset();
            run();
        });
    }
    // Drops a paint still waiting.
    void forget() {
        if (m_timer)
            m_clock.cancel(*m_timer);
        m_timer.reset();
        m_paint = nullptr;
    }

private:
    void run() {
        m_last = m_clock.nowMs();
        if (auto paint = std::exchange(m_paint, nullptr))
            paint();
    }

    Clock& m_clock;
    FlowOwner& m_flows;
    std::optional<qint64> m_last;
    std::optional<TimerId> m_timer;
    std::function<void()> m_paint;
};

} // namespace vantrel::ui
