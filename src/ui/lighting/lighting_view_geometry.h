#pragma once

// Where the lighting page draws its cells, worked out without widgets: the key field (knobs left
// out, the space bar split into one segment per LED under it) and the decorative grid (square
// cells, a long single row wrapped 22 to a line). Also the effect buttons' labels.

#include "features/device/key_map.h"
#include "ui/keyboard/keyboard_geometry.h"

#include <QRectF>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vantrel::ui {

// The row of the key map that holds the space bar.
inline constexpr int kSpaceBarRow = 5;

struct LightingKeyField {
    KeyboardGeometry geometry;
    // The space bar's position in the key map when it was split (`spaceIndex`).
    std::optional<std::pair<int, int>> spaceBar;
};

// The key field of the lighting view for `ledsUnderSpace` LEDs under the space bar (1, 3 or 5).
LightingKeyField lightingKeyField(const KeyLayoutStyle& style, int ledsUnderSpace);

struct DecorativeCell {
    int row = 0;
    int col = 0;
    QRectF rect; // design pixels
};

struct DecorativeGridLayout {
    double side = 0;  // a cell's side
    double badge = 0; // the edit badge's size
    double width = 0; // the drawing's width
    std::vector<DecorativeCell> cells;
    QSizeF extent; // what the cells cover
};

inline constexpr double kDecorativeGap = 5;
inline constexpr int kWrapAfter = 28;
inline constexpr int kCellsPerLine = 22;

// The decorative grid of `rows` × `cols` LEDs; `keyboardWidth` is the key field's drawing width.
DecorativeGridLayout decorativeGridLayout(int rows, int cols, double keyboardWidth);

// "L1" to "Ln" for an area with `count` effects (at most 23).
QStringList effectLabels(int count);

} // namespace vantrel::ui
