#pragma once

// Moving between key caps with the arrow keys: the nearest cap in the arrow's direction.

#include "ui/keyboard/keyboard_geometry.h"

#include <optional>
#include <utility>

namespace vantrel::ui {

enum class CapDirection { Left, Right, Up, Down };

// The grid position of the key cap (type "key") nearest to the cap at (row, col) in
// `direction`, preferring caps in line with it; none at the edge of the drawing.
std::optional<std::pair<int, int>> neighbourCap(const KeyboardGeometry& geometry, int row, int col,
                                                CapDirection direction);

// The first key cap of the drawing in grid order; none for an empty drawing.
std::optional<std::pair<int, int>> firstCap(const KeyboardGeometry& geometry);

} // namespace vantrel::ui
