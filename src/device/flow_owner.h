#pragma once

// The one owner of asynchronous flows. Every object that starts coroutines which outlive the
// call (the session, a store, a page) holds one and cancels it before anything it owns is
// destroyed:
//
//   co_await m_flows.guard(store.restoreDefaultLayout(system));
//
// A guarded await ends with Error(ErrorKind::Cancelled) the moment its owner is cancelled,
// resuming the waiting flow at once, on the cancelling call's stack, while the owner is still
// whole. A flow that meets Cancelled returns without touching its owner again (no toast, no
// dialog). After a cancel every later guarded await fails at once, until `reopen()`.

#include "device/clock.h"
#include "device/completion.h"
#include "protocol/error.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantrel {

// Whether a failure only says that its flow's owner went away.
bool isCancelled(const std::exception_ptr& error);
bool isCancelled(const std::exception& error);
std::exception_ptr cancelledError();

// How a guarded await ended: its value, its failure, or cancelled (the owner went away).
template <typename T> struct FlowResult {
    std::optional<T> value;
    std::exception_ptr error;
    bool cancelled() const { return vantrel::isCancelled(error); }
    bool ok() const { return !error; }
};
template <> struct FlowResult<void> {
    std::exception_ptr error;
    bool cancelled() const { return vantrel::isCancelled(error); }
    bool ok() const { return !error; }
};

// Counts the flows of one kind that are running (writes, say); a mark lives in the flow's frame
// and ends with it, however the flow ends.
class ActivityCount {
public:
    class Mark {
    public:
        explicit Mark(int& count) : m_count(count) { ++m_count; }
        ~Mark() { --m_count; }
        Mark(const Mark&) = delete;
        Mark& operator=(const Mark&) = delete;

    private:
        int& m_count;
    };
    Mark mark() { return Mark(m_count); }
    bool any() const { return m_count > 0; }

private:
    int m_count = 0;
};

class FlowOwner {
public:
    FlowOwner() = default;
    ~FlowOwner() { cancel(); }
    FlowOwner(const FlowOwner&) = delete;
    FlowOwner& operator=(const FlowOwner&) = delete;

    // Ends every guarded await with Cancelled and refuses new ones. Safe to call twice.
    void cancel();
    // Accepts flows again after a cancel that was not a teardown (a device switch).
    void reopen() { m_state->cancelled = false; }
    bool isCancelled() const { return m_state->cancelled; }
    // Guarded awaits not yet ended.
    std::size_t pending() const;

    // Tells a running flow, after a call that may end its owner (settling a caller, emitting a
    // signal), whether the owner is still there: a cancelled token means stop at once.
    class Token {
    public:
        bool isCancelled() const;

    private:
        friend class FlowOwner;
        explicit Token(std::shared_ptr<const void> state) : m_state(std::move(state)) {}
        std::shared_ptr<const void> m_state;
    };
    Token token() const { return Token(m_state); }

    // Awaits `task` on behalf of this owner. The task itself runs on (its own owner decides
    // when it ends); only this owner's wait for it is cut short.
    template <typename T> QCoro::Task<T> guard(QCoro::Task<T> task) {
        auto state = m_state;
        if (state->cancelled)
            std::rethrow_exception(cancelledError());
        using Value = std::conditional_t<std::is_void_v<T>, Done, T>;
        Completion<Value> done;
        state->add([done]() mutable { done.reject(cancelledError()); },
                   [done] { return done.isDone(); });
        forward(std::move(task), done);
        if constexpr (std::is_void_v<T>)
            co_await done;
        else
            co_return co_await done;
    }

    // The same await without exceptions, for flows that handle every ending in line:
    //   const auto loaded = co_await m_flows.attempt(session.loadDeviceData());
    //   if (loaded.cancelled()) co_return;
    template <typename T> QCoro::Task<FlowResult<T>> attempt(QCoro::Task<T> task) {
        FlowResult<T> result;
        try {
            if constexpr (std::is_void_v<T>)
                co_await guard(std::move(task));
            else
                result.value.emplace(co_await guard(std::move(task)));
        } catch (...) {
            result.error = std::current_exception();
        }
        co_return result;
    }

    // Runs `callback` after `delayMs` unless the owner was cancelled meanwhile.
    TimerId schedule(Clock& clock, qint64 delayMs, std::function<void()> callback);

private:
    struct State {
        bool cancelled = false;
        struct Pending {
            std::function<void()> cancel;
            std::function<bool()> isDone;
        };
        std::vector<Pending> pending;
        void add(std::function<void()> cancel, std::function<bool()> isDone);
    };

    // Settles `done` with the task's outcome; lives on its own, so the task may end after the
    // owner is gone (a settled completion ignores the second settlement).
    template <typename T, typename Value>
    static QCoro::Task<void> forward(QCoro::Task<T> task, Completion<Value> done) {
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                done.resolve(Done{});
            } else {
                done.resolve(co_await task);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            done.reject(failure);
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vantrel
