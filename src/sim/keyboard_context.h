#pragma once

#include "protocol/frame.h"
#include "sim/keyboard_state.h"

#include <cstdint>
#include <functional>

namespace vantrel::sim {

class VirtualKeyboard;

// What a command part may use while it handles a request: the shared state, the clock, and the
// keyboard's own actions (unsolicited reports, timers, leaving and rejoining the bus).
class KeyboardContext {
public:
    explicit KeyboardContext(VirtualKeyboard& keyboard) : m_keyboard(keyboard) {}

    KeyboardState& state();
    const Model& model() const;
    std::int64_t nowMs() const;
    void sendUnsolicited(const Bytes& report, std::int64_t delayMs = 0);
    void schedule(std::int64_t delayMs, std::function<void()> fn);
    void unplug();
    void replug(std::int64_t afterMs);
    VirtualKeyboard& keyboard() { return m_keyboard; }

private:
    VirtualKeyboard& m_keyboard;
};

} // namespace vantrel::sim
