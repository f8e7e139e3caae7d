#pragma once

// Awaits tasks that were all started at once (their exchanges queued together), in order.

#include <QCoro/QCoroTask>

#include <exception>
#include <vector>

namespace vantrel {

// Yields every result in order; rethrows the first failure only when all have ended, so no
// exchange is left running unobserved.
template <typename T> QCoro::Task<std::vector<T>> awaitInOrder(std::vector<QCoro::Task<T>> tasks) {
    std::vector<T> results;
    results.reserve(tasks.size());
    std::exception_ptr failure;
    for (auto& task : tasks) {
        try {
            results.push_back(co_await task);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return results;
}

} // namespace vantrel
