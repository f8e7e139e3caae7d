#pragma once

// Runs a task on the Qt event loop until it finishes and yields its result.

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <optional>
#include <utility>

namespace vantrel::bench {

template <typename T>
QCoro::Task<void> collectInto(QCoro::Task<T> task, std::optional<T>* out, QEventLoop* loop) {
    out->emplace(co_await std::move(task));
    loop->quit();
}

template <typename T> T runToEnd(QCoro::Task<T> task) {
    std::optional<T> result;
    QEventLoop loop;
    auto running = collectInto(std::move(task), &result, &loop);
    if (!result)
        loop.exec();
    return std::move(*result);
}

} // namespace vantrel::bench
