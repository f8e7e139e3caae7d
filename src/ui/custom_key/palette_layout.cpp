/*
 * Holds the codes of the palette keyboard in a fixed order and derives a key's size from its code.
 * The block functions return views of constant arrays that last as long as the program, so a
 * caller may keep them. The size functions look at the code alone, not at its block, and an empty
 * place falls through to the default size like an ordinary key.
 */
#include "ui/custom_key/palette_layout.h"

#include <array>

namespace vantrel::ui {

namespace {

// The count has to match the list: a larger one would be padded with 0, which is kPaletteEmpty,
// and add empty places at the end.
constexpr std::array<keys::KeyCode, 77> kMain = {
    41, 0,  58, 59, 60, 61, 9999, 62, 63,  64,  65,  9999, 66, 67,  68,  69,  53, 30,  31, 32,
    33, 34, 35, 36, 37, 38, 39,   45, 46,  42,  43,  20,   26, 8,   21,  23,  28, 24,  12, 18,
    19, 47, 48, 49, 57, 4,  22,   7,  9,   10,  11,  13,   14, 15,  51,  52,  40, 225, 29, 27,
    6,  25, 5,  17, 16, 54, 55,   56, 229, 224, 227, 226,  44, 230, 231, 101, 228};
// Read in threes, the zeros leave 82 alone above 81.
constexpr std::array<keys::KeyCode, 18> kNavigation = {70, 71, 72, 73, 74, 75, 76, 77, 78,
                                                       0,  0,  0,  0,  82, 0,  80, 81, 79};
constexpr std::array<keys::KeyCode, 14> kKeypad = {83, 84, 85, 95, 96, 97, 92,
                                                   93, 94, 89, 90, 91, 98, 99};
constexpr std::array<keys::KeyCode, 3> kKeypadColumn = {86, 87, 88};

constexpr int kDefaultWidth = 50;
constexpr int kSpacerWidth = 25;
constexpr int kModifierWidth = 80;
constexpr int kDoubleKeypadSize = 102;
constexpr keys::KeyCode kKeypadPlus = 87;
constexpr keys::KeyCode kKeypadEnter = 88;

} // namespace

std::span<const keys::KeyCode> paletteMainBlock() {
    return kMain;
}
std::span<const keys::KeyCode> paletteNavigationBlock() {
    return kNavigation;
}
std::span<const keys::KeyCode> paletteKeypadBlock() {
    return kKeypad;
}
std::span<const keys::KeyCode> paletteKeypadColumn() {
    return kKeypadColumn;
}

// Runs of the main block add up alike: 53 to 42 gives 13 x 50 + 106 = 756 before gaps, and 43 to
// 49 gives 78 + 12 x 50 + 78 = 756.
int paletteKeyWidth(keys::KeyCode code) {
    switch (code) {
    case kPaletteSpacer:
        return kSpacerWidth;
    case 42: // Backspace
        return 106;
    case 43: // Tab
    case 49: // backslash
        return 78;
    case 57: // Caps Lock
        return 93;
    case 40:  // Enter
    case 225: // left Shift
        return 118;
    case 229: // right Shift
        return 146;
    case 224: // Ctrl and Alt keys
    case 226:
    case 228:
    case 230:
        return kModifierWidth;
    case 44: // Space
        return 314;
    case kKeypadZero:
        return kDoubleKeypadSize;
    default:
        return kDefaultWidth;
    }
}

int paletteKeyHeight(keys::KeyCode code) {
    return code == kKeypadPlus || code == kKeypadEnter ? kDoubleKeypadSize : kPaletteKeyHeight;
}

} // namespace vantrel::ui
