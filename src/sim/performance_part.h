#pragma once

#include "sim/command_part.h"
#include "sim/keyboard_state.h"

namespace vantrel::sim {

// Class Performance: the travel records of the current profile and the live rows of the
// switches (readings, travel, calibration statuses, key statuses). Resets travel records on a
// factory reset of scope All or Performance, their switch fields on Axis, and the calibration on
// All or Calibration.
class PerformancePart final : public CommandPart {
public:
    explicit PerformancePart(KeyboardState& state);
    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;
};

} // namespace vantrel::sim
