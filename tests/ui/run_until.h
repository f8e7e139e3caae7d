#pragma once

// Runs the event loop and virtual time together until a condition holds.

#include "device/clock.h"

#include <QCoreApplication>
#include <functional>

namespace vantrel::ui {

// Lets events and the clock's due timers run, advancing virtual time from timer to timer, until
// `done` holds, `limitMs` of virtual time passed or nothing is left to run.
inline bool runUntil(VirtualClock& clock, const std::function<bool()>& done,
                     qint64 limitMs = 30000) {
    const qint64 end = clock.nowMs() + limitMs;
    for (;;) {
        QCoreApplication::processEvents();
        clock.runDue();
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (clock.nowMs() >= end || !clock.hasPending())
            return done();
        clock.advanceToNext();
    }
}

} // namespace vantrel::ui
