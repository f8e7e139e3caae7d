#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

// A one-shot result that coroutines can co_await and that someone else settles later: a report
// arriving, a timer firing, a write being accepted. Settling resumes the awaiting coroutines at
// once, on the settling call's stack. Settling twice is ignored (the first settlement wins).
template <typename T> class Completion {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
        bool done = false;
    };

public:
    Completion() : m_state(std::make_shared<State>()) {}

    bool isDone() const { return m_state->done; }

    bool resolve(T value) {
        if (m_state->done)
            return false;
        m_state->value.emplace(std::move(value));
        settle();
        return true;
    }

    bool reject(std::exception_ptr error) {
        if (m_state->done)
            return false;
        m_state->error = std::move(error);
        settle();
        return true;
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() {
            if (state->error)
                std::rethrow_exception(state->error);
            return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    void settle() {
        m_state->done = true;
        // Keep the state alive while the resumed coroutine runs; it may drop its own copy.
        auto keep = m_state;
        auto waiters = std::exchange(keep->waiters, {});
        for (auto waiter : waiters)
            waiter.resume();
    }

    std::shared_ptr<State> m_state;
};

// Result type for completions that carry no value.
struct Done {};

} // namespace vantrel
