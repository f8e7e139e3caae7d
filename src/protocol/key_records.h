#pragma once

#include <string>
#include <vector>

namespace vantrel {

// The fixed key grid every per-key message addresses: rows 0-5, columns 0-20. Physical placement
// comes from the layout style, not from these indices.
inline constexpr int kKeyGridRows = 6;
inline constexpr int kKeyGridColumns = 21;
// Layer 0 is the main layer, 1-3 are Fn1-Fn3.
inline constexpr int kKeyLayerCount = 4;
// System numbers of the default-layout message: 0 Windows, 1 Mac.
inline constexpr int kKeySystemCount = 2;

// Where one grid position sits on the keyboard and what shape it has.
struct KeyLayoutStyleEntry {
    double row = 0;           // top edge in key units, multiples of 0.25
    double col = 0;           // left edge in key units, multiples of 0.25
    int ratio = 0;            // size code 0-15; 0 means no key at this position
    std::string type = "key"; // "key", "knob" or "screen"

    bool operator==(const KeyLayoutStyleEntry&) const = default;
};

// One row of key codes of one layer (answer of GetKeyLayout and SetKeyLayout).
struct KeyLayoutRow {
    int layer = 0;
    int row = 0;
    std::vector<int> keyboardLayout; // 21 codes, column 0 first

    bool operator==(const KeyLayoutRow&) const = default;
};

// One key code at one position and layer (answer of GetKeyCode and SetKeyCode).
struct KeyCodeRecord {
    int layer = 0;
    int row = 0;
    int col = 0;
    int keycode = 0;

    bool operator==(const KeyCodeRecord&) const = default;
};

// One row of factory default codes of one system and layer (answer of GetKeyLayoutDefault).
struct KeyLayoutDefaultRow {
    int system = 0; // 0 Windows, 1 Mac
    int fn = 0;     // layer 0-3
    int row = 0;
    std::vector<int> keyCodes; // 21 codes, column 0 first

    bool operator==(const KeyLayoutDefaultRow&) const = default;
};

} // namespace vantrel
