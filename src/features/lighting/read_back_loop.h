#pragma once

// Reads back what the keyboard shows while the lighting editor is open: on every display frame,
// a read begins when at least kMinGapMs passed since the last one began and none is running, so
// never two reads are queued at once.

#include "device/clock.h"
#include "device/flow_owner.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vantrel {

class ReadBackLoop {
public:
    static constexpr qint64 kFrameMs = 16;
    static constexpr qint64 kMinGapMs = 50;
    using Read = std::function<QCoro::Task<void>()>;

    ReadBackLoop(Clock& clock, Read read);
    ~ReadBackLoop();
    ReadBackLoop(const ReadBackLoop&) = delete;
    ReadBackLoop& operator=(const ReadBackLoop&) = delete;

    // Runs frames from now on (a frame pending from before is dropped). `fresh` forgets when the
    // last read began, so the first frame reads at once.
    void start(bool fresh = false);
    // No further frames; a read in progress finishes.
    void stop();
    bool isRunning() const { return m_frame.has_value(); }
    bool isReading() const { return m_reading; }

private:
    void frame();
    QCoro::Task<void> readOnce();

    Clock& m_clock;
    Read m_read;
    std::optional<TimerId> m_frame;
    std::optional<qint64> m_lastStart;
    bool m_reading = false;
    // Last member: a read still awaited ends first.
    FlowOwner m_flows;
};

} // namespace vantrel
