#pragma once

#include <cstdint>
#include <functional>

namespace vantrel::sim {

class KeyboardContext;

// How long after its answer went out the keyboard leaves the bus when a command makes it
// re-enumerate (boot loader, gamepad mode): the answer must reach the program first.
inline constexpr std::int64_t kLeaveAfterAnswerMs = 20;

// Leaves the bus once the answer being sent now has gone out, applies `change` (run mode,
// descriptor…) while away, and comes back `awayMs` later as a new device.
void leaveAndRejoin(KeyboardContext& ctx, std::int64_t awayMs, std::function<void()> change);

} // namespace vantrel::sim
