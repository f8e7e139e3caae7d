#pragma once

// Gamepad mode (Handle class). Switching the mode on makes the keyboard leave the bus and come
// back presenting the chosen style's USB ids (`GamepadFacts`); switching it off brings back the
// keyboard's own ids. The vendor interface stays, so the program can still reach it. A model
// without gamepad support reports no style and ignores the switch.

#include "sim/command_part.h"
#include "sim/model.h"

#include <cstdint>

namespace vantrel::sim {

class HandlePart final : public CommandPart {
public:
    // Time away from the bus while switching; inside the program's 3000 ms wait.
    static constexpr std::int64_t kRejoinMs = 1500;

    explicit HandlePart(const GamepadFacts& facts) : m_facts(facts) {}

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    bool enabled() const { return m_enabled; }
    int mode() const { return m_mode; }

private:
    std::vector<Frame> state(const Frame& request) const;
    void setting(int style, KeyboardContext& ctx);
    bool supports(int style) const;

    GamepadFacts m_facts;
    bool m_enabled = false;
    int m_mode = 0; // last style chosen, 0 before any
};

} // namespace vantrel::sim
