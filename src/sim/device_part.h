#pragma once

#include "sim/command_part.h"

namespace vantrel::sim {

// Class Device: protocol version, identity and feature set, answered from the model and the
// keyboard's run mode.
class DevicePart final : public CommandPart {
public:
    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;
};

} // namespace vantrel::sim
