#pragma once

// Runs coroutines to completion in virtual time.

#include "device/clock.h"
#include "protocol/error.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vantrel::test {

template <typename T> struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};
template <> struct Outcome<void> {
    bool done = false;
    std::exception_ptr error;
};

template <typename T> QCoro::Task<void> collect(QCoro::Task<T> task, Outcome<T>* out) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            out->value.emplace(co_await task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

// Starts watching a task; the caller advances the clock and checks `done` as it likes.
template <typename T> std::shared_ptr<Outcome<T>> watch(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    collect(std::move(task), outcome.get());
    return outcome;
}

// Advances virtual time timer by timer until the task finishes (at most `limitMs` of virtual
// time) and yields its result, rethrowing its failure.
template <typename T> T finish(VirtualClock& clock, QCoro::Task<T> task, qint64 limitMs = 60000) {
    auto outcome = watch(std::move(task));
    const qint64 start = clock.nowMs();
    clock.runDue();
    while (!outcome->done && clock.nowMs() - start <= limitMs && clock.advanceToNext()) {
    }
    if (!outcome->done)
        throw std::runtime_error("task did not finish in virtual time");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// The Error a task failed with (none when it succeeded; other failures are rethrown).
template <typename T> std::optional<Error> errorOf(VirtualClock& clock, QCoro::Task<T> task) {
    try {
        finish(clock, std::move(task));
    } catch (const Error& e) {
        return e;
    }
    return std::nullopt;
}

// The failure text of a task expected to fail ("" when it succeeded).
template <typename T> std::string failureOf(VirtualClock& clock, QCoro::Task<T> task) {
    try {
        finish(clock, std::move(task));
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

} // namespace vantrel::test
