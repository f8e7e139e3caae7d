#pragma once

// Runs an action once a value stopped changing for a while (a slider being dragged writes once
// it rests), on the program's clock.

#include "device/clock.h"
#include "device/flow_owner.h"

#include <functional>
#include <optional>

namespace vantrel::ui {

class CalmTimer {
public:
    CalmTimer(Clock& clock, FlowOwner& flows, qint64 calmMs)
        : m_clock(clock), m_flows(flows), m_calmMs(calmMs) {}
    ~CalmTimer() { cancel(); }
    CalmTimer(const CalmTimer&) = delete;
    CalmTimer& operator=(const CalmTimer&) = delete;

    // `action` runs after the calm unless restart or cancel comes first.
    void restart(std::function<void()> action) {
        cancel();
        m_timer = m_flows.schedule(m_clock, m_calmMs, [this, action = std::move(action)] {
            m_timer.reset();
            action();
        });
    }
    void cancel() {
        if (m_timer)
            m_clock.cancel(*m_timer);
        m_timer.reset();
    }

private:
    Clock& m_clock;
    FlowOwner& m_flows;
    qint64 m_calmMs;
    std::optional<TimerId> m_timer;
};

} // namespace vantrel::ui
