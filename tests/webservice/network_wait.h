#pragma once

// Runs coroutines that talk over real sockets: the event loop turns until the task ends (or a
// generous bound passes, which fails the test). Time-outs of the code under test stay on its
// virtual clock, so nothing here waits for them.

#include "support/virtual_time.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>
#include <stdexcept>

namespace vantrel::test {

inline constexpr int kNetworkBoundMs = 20000;

// Turns the event loop until `ready` holds; false when the bound passed first.
inline bool turnEventLoopUntil(const std::function<bool()>& ready) {
    QDeadlineTimer deadline(kNetworkBoundMs);
    while (!ready() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return ready();
}

template <typename T> T overNetwork(QCoro::Task<T> task) {
    auto outcome = watch(std::move(task));
    if (!turnEventLoopUntil([&] { return outcome->done; }))
        throw std::runtime_error("the request did not end within the bound");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// The Error a task failed with; nothing when it succeeded.
template <typename T> std::optional<Error> failureOverNetwork(QCoro::Task<T> task) {
    try {
        overNetwork(std::move(task));
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace vantrel::test
