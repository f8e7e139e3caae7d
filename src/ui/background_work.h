#pragma once

// Work that would freeze the window (decoding a GIF, converting a sound file) runs on Qt's
// thread pool; the flow that awaits it resumes on the window's thread. The work must not touch
// widgets or stores; a failure it throws reaches the awaiting flow as it was thrown.

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace vantrel::ui {

template <typename T> struct BackgroundOutcome {
    std::optional<T> value;
    std::exception_ptr failure;
};

template <typename Work> QCoro::Task<std::invoke_result_t<Work>> runInBackground(Work work) {
    using T = std::invoke_result_t<Work>;
    QFuture<BackgroundOutcome<T>> future = QtConcurrent::run([work = std::move(work)]() mutable {
        BackgroundOutcome<T> outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        return outcome;
    });
    BackgroundOutcome<T> outcome = co_await future;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return std::move(*outcome.value);
}

} // namespace vantrel::ui
