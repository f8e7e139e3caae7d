#pragma once

// Physical layouts of the virtual keyboards: where every grid position sits, what shape its key
// has, and the key codes it holds when it leaves the factory, per system and layer.

#include "protocol/key_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::sim {

// Key codes of one layer over the key grid, indexed [row][col].
using KeyGrid = std::array<std::array<std::uint16_t, kKeyGridColumns>, kKeyGridRows>;

// Size codes of the layout style (the `ratio` of a style word).
namespace keySize {
inline constexpr int kNone = 0;
inline constexpr int k1u = 1;
inline constexpr int k1_25u = 2;
inline constexpr int k1_5u = 3;
inline constexpr int k1_75u = 4;
inline constexpr int k2u = 5;
inline constexpr int k2_25u = 6;
inline constexpr int k2_75u = 8;
inline constexpr int k6_25u = 9;
inline constexpr int kTall = 10;     // 1 x 2, the keypad's plus and enter
inline constexpr int kIsoEnter = 11; // the inverted-L enter
inline constexpr int kKnob = 12;
inline constexpr int kFirstScreen = 13;
} // namespace keySize

// Where one grid position sits: edges in quarter key units and the size code.
struct KeyPlace {
    int top = 0;
    int left = 0;
    int ratio = keySize::kNone;
};

class Layout {
public:
    Layout(std::string name,
           const std::array<std::array<KeyPlace, kKeyGridColumns>, kKeyGridRows>& places,
           const std::array<std::array<KeyGrid, kKeyLayerCount>, kKeySystemCount>& defaults);

    const std::string& name() const { return m_name; }
    const KeyPlace& place(int row, int col) const;
    // The style word of GetKeyLayoutStyle: top edge in bits 15-11, left edge in bits 10-4 (both
    // in quarter units), size code in bits 3-0.
    std::uint16_t styleWord(int row, int col) const;
    // A key with a sensed switch under it (not a knob, a screen or an empty position).
    bool isSwitch(int row, int col) const;
    // Factory default codes of one system (0 Windows, 1 Mac) and layer.
    const KeyGrid& defaults(int system, int layer) const;

private:
    std::string m_name;
    std::array<std::array<KeyPlace, kKeyGridColumns>, kKeyGridRows> m_places;
    std::array<std::array<KeyGrid, kKeyLayerCount>, kKeySystemCount> m_defaults;
};

struct Model;

// "ansi75-knob": a 75 % board, a knob at the top right, a 6.25-unit space bar.
// "iso108": a full-size ISO board with the inverted-L enter and three media keys.
// Throws vantrel::Error for an unknown name.
const Layout& layoutByName(std::string_view name);
// The layout of a model; a model built without one (in a test) gets the 75 % board.
const Layout& layoutOf(const Model& model);

} // namespace vantrel::sim
