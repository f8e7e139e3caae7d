#pragma once

#include "sim/command_part.h"
#include "sim/keyboard_state.h"

namespace vantrel::sim {

// Class LayoutAndKey: the key maps of the current profile and system, single key codes, the
// layout style and the factory defaults. Resets the key maps on a factory reset of scope All or
// Layout.
class KeyPart final : public CommandPart {
public:
    explicit KeyPart(KeyboardState& state);
    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;
};

} // namespace vantrel::sim
