#pragma once

// The palette keyboard of the key remapping page: its four blocks of key codes and the width of
// every palette key, in design pixels.

#include "features/keys/key_code.h"

#include <span>

namespace vantrel::ui {

inline constexpr keys::KeyCode kPaletteEmpty = 0;     // an empty place
inline constexpr keys::KeyCode kPaletteSpacer = 9999; // an invisible gap
inline constexpr int kPaletteKeyHeight = 50;
// The keypad's zero, two places wide.
inline constexpr keys::KeyCode kKeypadZero = 98;

std::span<const keys::KeyCode> paletteMainBlock();
std::span<const keys::KeyCode> paletteNavigationBlock();
std::span<const keys::KeyCode> paletteKeypadBlock();
std::span<const keys::KeyCode> paletteKeypadColumn();

// The width of a palette key in design pixels.
int paletteKeyWidth(keys::KeyCode code);
// The height: the keypad's plus and enter keys take two rows.
int paletteKeyHeight(keys::KeyCode code);

// Whether a palette place may become the picked code (neither a gap nor an empty place).
inline bool isPickablePaletteCode(keys::KeyCode code) {
    return code != kPaletteEmpty && code != kPaletteSpacer;
}

} // namespace vantrel::ui
