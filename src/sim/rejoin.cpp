#include "sim/rejoin.h"

#include "sim/keyboard_context.h"
#include "sim/virtual_keyboard.h"

namespace vantrel::sim {

void leaveAndRejoin(KeyboardContext& ctx, std::int64_t awayMs, std::function<void()> change) {
    const std::int64_t leaveAfter = ctx.keyboard().latency() + kLeaveAfterAnswerMs;
    // The context lives as long as its keyboard, and the host drops timers of a keyboard that
    // is gone.
    KeyboardContext* keyboard = &ctx;
    ctx.schedule(leaveAfter, [keyboard, awayMs, change = std::move(change)] {
        keyboard->unplug();
        if (change)
            change();
        keyboard->replug(awayMs);
    });
}

} // namespace vantrel::sim
