/*
 * Passes the calls of command parts on to the virtual keyboard. state() and model() both lead to
 * the keyboard's one state object, so what one part changes there is seen by the others.
 */
#include "sim/keyboard_context.h"

#include "sim/virtual_keyboard.h"

namespace vantrel::sim {

KeyboardState& KeyboardContext::state() {
    return m_keyboard.state();
}
const Model& KeyboardContext::model() const {
    return m_keyboard.state().model;
}
std::int64_t KeyboardContext::nowMs() const {
    return m_keyboard.nowMs();
}
void KeyboardContext::sendUnsolicited(const Bytes& report, std::int64_t delayMs) {
    m_keyboard.sendUnsolicited(report, delayMs);
}
void KeyboardContext::schedule(std::int64_t delayMs, std::function<void()> fn) {
    m_keyboard.schedule(delayMs, std::move(fn));
}
void KeyboardContext::unplug() {
    m_keyboard.unplug();
}
void KeyboardContext::replug(std::int64_t afterMs) {
    m_keyboard.replug(afterMs);
}

} // namespace vantrel::sim
