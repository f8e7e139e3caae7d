#pragma once

// A step nobody waits for (a read that only refreshes what the pages show), run once the link
// has nothing else to do, and at the latest a bounded time after it was asked for.

#include "device/clock.h"

#include <functional>
#include <optional>

namespace vantrel {

class IdleStep {
public:
    // How long a step waits for an idle link at most, and how often it looks.
    static constexpr qint64 kMaxWaitMs = 3000;
    static constexpr qint64 kCheckEveryMs = 20;

    IdleStep(Clock& clock, std::function<bool()> isIdle, std::function<void()> step);
    ~IdleStep() { cancel(); }
    IdleStep(const IdleStep&) = delete;
    IdleStep& operator=(const IdleStep&) = delete;

    // Asks for the step. Asked again while it still waits, it runs once, by the first deadline.
    void request();
    // Drops a step still waiting.
    void cancel();
    bool isWaiting() const { return m_timer.has_value(); }

private:
    void check();

    Clock& m_clock;
    std::function<bool()> m_isIdle;
    std::function<void()> m_step;
    std::optional<TimerId> m_timer;
    qint64 m_deadline = 0;
};

} // namespace vantrel
