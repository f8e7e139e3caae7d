// The owner of asynchronous flows: cancelling resumes what waits at once with Cancelled, later
// awaits fail at once, late results are dropped, and timers of a cancelled owner do not fire.

#include "device/completion.h"
#include "device/flow_owner.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Takes the Completion by value while the test keeps its own copy to settle later, which works
// because the copies share one outcome.
QCoro::Task<int> valueOf(Completion<int> source) {
    co_return co_await source;
}

TEST(FlowOwner, CancelResumesTheWaitingFlowAtOnceAndDropsTheLateResult) {
    Completion<int> source;
    // Held through a pointer so that the test can destroy the owner while both flows still wait.
    auto owner = std::make_unique<FlowOwner>();
    auto waiting = watch(owner->guard(valueOf(source)));
    auto attempted = watch(owner->attempt(valueOf(source)));
    EXPECT_FALSE(waiting->done);
    EXPECT_EQ(owner->pending(), 2u);

    // Destruction counts as cancelling. The guarded flow ends with a Cancelled error, while the
    // attempted one ends normally with a value whose cancelled() is true.
    owner.reset();
    ASSERT_TRUE(waiting->done);
    EXPECT_TRUE(isCancelled(waiting->error));
    ASSERT_TRUE(attempted->done);
    EXPECT_TRUE(attempted->value->cancelled());
    source.resolve(7); // the task ends later; nobody is resumed twice
}

TEST(FlowOwner, ResultsPassThroughAndACancelledOwnerRefusesNewFlowsUntilReopened) {
    FlowOwner owner;
    Completion<int> source;
    auto waiting = watch(owner.attempt(valueOf(source)));
    source.resolve(42);
    ASSERT_TRUE(waiting->done);
    EXPECT_EQ(waiting->value->value, 42);
    EXPECT_TRUE(waiting->value->ok());

    Completion<int> failing;
    auto failed = watch(owner.attempt(valueOf(failing)));
    failing.reject(std::make_exception_ptr(Error(ErrorKind::Timeout, "timeout")));
    // A failure of the task itself is neither ok nor cancelled, so ok() being false does not tell
    // the caller that the owner was cancelled.
    EXPECT_FALSE(failed->value->cancelled());
    EXPECT_FALSE(failed->value->ok());

    owner.cancel();
    Completion<int> later;
    auto refused = watch(owner.guard(valueOf(later)));
    ASSERT_TRUE(refused->done);
    EXPECT_TRUE(isCancelled(refused->error));

    owner.reopen();
    // The refused flow left this completion unresolved, so it can serve again once the owner is
    // reopened.
    auto accepted = watch(owner.guard(valueOf(later)));
    later.resolve(1);
    EXPECT_TRUE(accepted->done && accepted->value == 1);
}

TEST(FlowOwner, TimersOfACancelledOwnerDoNotFire) {
    VirtualClock clock;
    int fired = 0;
    {
        FlowOwner owner;
        owner.schedule(clock, 10, [&] { ++fired; });
        owner.schedule(clock, 20, [&] { ++fired; });
        clock.advance(10);
        EXPECT_EQ(fired, 1);
    }
    // Moves the clock from 10 to 110, past the second timer's 20, after its owner has left the
    // scope.
    clock.advance(100);
    EXPECT_EQ(fired, 1);
}

} // namespace
