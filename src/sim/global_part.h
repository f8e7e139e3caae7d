#pragma once

#include "sim/command_part.h"
#include "sim/keyboard_state.h"

#include <array>
#include <cstdint>

namespace vantrel::sim {

// Class Global: factory reset and save, stored profiles and their names, system type, report
// rate, calibration mode, default switch, and the queries of the switch library, lighting
// hardware, precision, sleep time and macro budget. A factory reset calls every reset listener
// of the shared state; this part's own listener restores its settings, the profile names, the
// system and the profile in use.
class GlobalPart final : public CommandPart {
public:
    explicit GlobalPart(KeyboardState& state);
    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    int reportRate() const { return m_reportRate; }
    int sleepMinutes() const { return m_sleepMinutes; }
    int defaultAxis() const { return m_defaultAxis; }

private:
    void reset(const KeyboardState& state, int scope);
    Frame configSwitch(const Frame& request, KeyboardState& state, const Model& model);
    Frame calibration(const Frame& request, KeyboardContext& ctx);
    Frame reportRateAnswer(const Frame& request, const Model& model);
    Frame sleepTime(const Frame& request);
    Frame defaultAxisAnswer(const Frame& request);

    int m_reportRate = 0;
    int m_sleepMinutes = 0;
    int m_defaultAxis = 0;
};

// Class 10: the colour of the keyboard's case. Restored by a factory reset of scope All.
class ShellColorPart final : public CommandPart {
public:
    explicit ShellColorPart(KeyboardState& state);
    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

private:
    std::array<std::uint8_t, 3> m_color{};
};

} // namespace vantrel::sim
