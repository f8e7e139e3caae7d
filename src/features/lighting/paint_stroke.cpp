/*
 * Turns pointer events into grid writes: press opens a stroke and fixes whether it paints or
 * clears, enter yields an action whenever the cell changes, and release closes it.
 */
#include "features/lighting/paint_stroke.h"

namespace vantrel {

namespace {
constexpr LedColor kClearedKey{0, 0, 0, false};
constexpr LedColor kClearedDecorativeLed{100, 100, 255, false};
} // namespace

PaintAction PaintStroke::press(int row, int col, PaintButton button) {
    m_active = true;
    m_clearing = button == PaintButton::Right;
    m_last = std::pair{row, col};
    return {row, col, m_clearing};
}

std::optional<PaintAction> PaintStroke::enter(int row, int col) {
    // Only the last cell is remembered: staying on it yields nothing, but going A, B, A gives
    // three actions.
    if (!m_active || m_last == std::pair{row, col})
        return std::nullopt;
    m_last = std::pair{row, col};
    return PaintAction{row, col, m_clearing};
}

void PaintStroke::release(PaintButton button) {
    m_active = false;
    m_last.reset();
    if (button == PaintButton::Right)
        m_clearing = false;
}

LedColor PaintStroke::colourOf(const PaintAction& action, const Rgb& painting, bool mainArea) {
    if (action.clear)
        return mainArea ? kClearedKey : kClearedDecorativeLed;
    return {painting.R, painting.G, painting.B, true};
}

} // namespace vantrel
