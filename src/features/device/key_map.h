#pragma once

// The in-memory key map: one record per grid position with the data other features attach.

#include "features/advanced_keys/advanced_key_entries.h"
#include "protocol/key_records.h"
#include "protocol/lighting_records.h"
#include "protocol/performance_records.h"

#include <array>
#include <optional>
#include <type_traits>
#include <vector>

namespace vantrel {

inline constexpr int kKeyRows = 6;
inline constexpr int kKeyCols = 21;
inline constexpr int kKeyLayers = 4;
inline constexpr int kUnknownKeyCode = -1;

// The codes one position holds on one layer of one system.
struct CustomKeyEntry {
    int bindKeyValue = kUnknownKeyCode;
    int defaultKeycode = kUnknownKeyCode;
    int keyValue = kUnknownKeyCode; // always -1, kept for the export format
    bool operator==(const CustomKeyEntry&) const = default;
};

// Index 0 = "win", 1 = "mac"; then layers fn0 to fn3.
using CustomKeys = std::array<std::array<CustomKeyEntry, kKeyLayers>, kKeySystemCount>;

struct KeyRecord {
    int row = -1;
    int col = -1;
    int keyValue = kUnknownKeyCode;
    LedColor customLight;
    TravelRecord performance;
    // The advanced functions read for this position and the one in force.
    AdvancedKeys advancedKeys;
    CustomKeys customKeys;
    bool operator==(const KeyRecord&) const = default;
};

using KeyboardLayout = std::vector<std::vector<KeyRecord>>;

// The record at a grid position; null outside the map (negative or too large indices included).
template <class Layout> auto* keyAt(Layout& layout, int row, int col) {
    using Record = std::conditional_t<std::is_const_v<Layout>, const KeyRecord, KeyRecord>;
    if (row < 0 || col < 0 || std::size_t(row) >= layout.size() ||
        std::size_t(col) >= layout[std::size_t(row)].size())
        return static_cast<Record*>(nullptr);
    return static_cast<Record*>(&layout[std::size_t(row)][std::size_t(col)]);
}
using KeyLayoutStyle = std::vector<std::vector<KeyLayoutStyleEntry>>;

} // namespace vantrel
