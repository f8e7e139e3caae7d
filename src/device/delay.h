#pragma once

#include "device/clock.h"
#include "device/completion.h"

#include <QCoro/QCoroTask>

namespace vantrel {

// Waits `ms` on the given clock (virtual time in tests).
inline QCoro::Task<void> delay(Clock& clock, qint64 ms) {
    Completion<Done> done;
    clock.schedule(ms, [done]() mutable { done.resolve(Done{}); });
    co_await done;
}

} // namespace vantrel
