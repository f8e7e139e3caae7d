#pragma once

// Layout styles for the keyboard drawing tests.

#include "features/device/key_map.h"

namespace vantrel::ui::testing {

inline KeyLayoutStyleEntry styleEntry(double row, double col, int ratio) {
    const char* type = ratio == 12 ? "knob" : (ratio >= 13 ? "screen" : "key");
    return {row, col, ratio, type};
}

// Six rows of 21 positions without keys.
inline KeyLayoutStyle emptyStyle() {
    return KeyLayoutStyle(kKeyRows, std::vector<KeyLayoutStyleEntry>(kKeyCols));
}

// Fills row `u` with `count` 1 × 1 keys at style row `unitRow`, one unit apart.
inline void fillRow(KeyLayoutStyle& style, int u, double unitRow, int count) {
    for (int v = 0; v < count; ++v)
        style[static_cast<std::size_t>(u)][static_cast<std::size_t>(v)] = styleEntry(unitRow, v, 1);
}

} // namespace vantrel::ui::testing
