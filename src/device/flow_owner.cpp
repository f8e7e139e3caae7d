/*
 * Ties waiting flows to the life of an owner through a shared State that tokens, guarded awaits
 * and timers refer to instead of the owner itself. guard() registers a cancel and an isDone
 * callback there; cancel() sets the flag and then runs the callbacks it finds.
 */
#include "device/flow_owner.h"

#include <algorithm>

namespace vantrel {

std::exception_ptr cancelledError() {
    return std::make_exception_ptr(Error(ErrorKind::Cancelled, failure::kCancelled));
}

bool isCancelled(const std::exception& error) {
    const auto* failure = dynamic_cast<const Error*>(&error);
    return failure && failure->kind() == ErrorKind::Cancelled;
}

bool isCancelled(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return isCancelled(e);
    } catch (...) {
        return false; // not one of ours: a real failure
    }
}

bool FlowOwner::Token::isCancelled() const {
    return static_cast<const State*>(m_state.get())->cancelled;
}

void FlowOwner::State::add(std::function<void()> cancel, std::function<bool()> isDone) {
    // Entries are not removed when their await ends, so each new one sweeps out the finished ones
    // first and the list stays bounded by the flows still waiting.
    pending.erase(
        std::remove_if(pending.begin(), pending.end(), [](const Pending& p) { return p.isDone(); }),
        pending.end());
    pending.push_back(Pending{std::move(cancel), std::move(isDone)});
}

void FlowOwner::cancel() {
    auto state = m_state; // a resumed flow may destroy this owner's object
    state->cancelled = true;
    // Cancelling resumes flows, which may start (refused) awaits: work on what is there now.
    auto pending = std::exchange(state->pending, {});
    for (auto& entry : pending)
        entry.cancel();
}

std::size_t FlowOwner::pending() const {
    // Finished entries stay listed until the next add(), so the list's size would count too many.
    return std::count_if(m_state->pending.begin(), m_state->pending.end(),
                         [](const State::Pending& p) { return !p.isDone(); });
}

TimerId FlowOwner::schedule(Clock& clock, qint64 delayMs, std::function<void()> callback) {
    std::weak_ptr<State> weak = m_state;
    return clock.schedule(delayMs, [weak, callback = std::move(callback)] {
        const auto state = weak.lock();
        if (state && !state->cancelled)
            callback();
    });
}

} // namespace vantrel
