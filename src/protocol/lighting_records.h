#pragma once

#include "protocol/enums.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Lamp kinds: whether the main area has one light or separate upper and lower lights. Not a wire
// value; it decides how the state byte of the main area is encoded and decoded. Decorative
// areas are always single-lit.
VANTREL_ENUM(LampKind, (SingleLighting, 0), (DoubleLighting, 1))

// Per-LED grids travel fifteen LEDs to a frame. The main area is read as 6 rows of 21 LEDs in
// nine pages; decorative areas take the shape the keyboard's lighting area list gives them.
inline constexpr int kLedsPerPage = 15;
inline constexpr int kMainLightingRows = 6;
inline constexpr int kMainLightingCols = 21;
inline constexpr int kMainLightingPages = 9;
// Entries of a palette.
inline constexpr std::size_t kPaletteSize = 8;

// The base record of one area.
struct LightingBase {
    // None when the keyboard named an area the enumeration does not know (a report of an area
    // past Decorate5); such a record can be shown but not written.
    std::optional<enums::LightingArea> area = enums::LightingArea::Keyboard;
    // Close or Open, or for a double-lit main area any `LightingSwitch` member.
    enums::LightingSwitch open = enums::LightingSwitch::Close;
    int mode = 0;      // effect index within the area's effect list
    int luminance = 0; // 0 to 100
    int speed = 0;     // 0 to 100
    // None when the keyboard answered a value that is no direction.
    std::optional<enums::LightingDirection> direction = enums::LightingDirection::Forward;
    int selectStaticColor = 0; // palette entry; 0 is the multicolour choice

    bool operator==(const LightingBase&) const = default;
};

// One palette entry; `H` is a fourth byte the program reads and always writes as 0.
struct PaletteColor {
    int R = 0;
    int G = 0;
    int B = 0;
    int H = 0;

    bool operator==(const PaletteColor&) const = default;
};

struct LightingPalette {
    std::array<PaletteColor, kPaletteSize> staticColors{};

    bool operator==(const LightingPalette&) const = default;
};

// Colour correction of an area (the editor calls it saturation).
struct ColorCorrection {
    int R = 0;
    int G = 0;
    int B = 0;

    bool operator==(const ColorCorrection&) const = default;
};

// One LED of a per-LED grid; `isCustom` means it shows this colour instead of the effect.
struct LedColor {
    int R = 0;
    int G = 0;
    int B = 0;
    bool isCustom = false;

    bool operator==(const LedColor&) const = default;
};

// Rows of LEDs, row-major like the keyboard numbers them.
using LedGrid = std::vector<std::vector<LedColor>>;

struct GridShape {
    int rows = 0;
    int cols = 0;

    bool operator==(const GridShape&) const = default;
};

} // namespace vantrel
