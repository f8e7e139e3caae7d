#pragma once

// LEDs given their own colour in one write of an area's per-LED grid.

#include "protocol/lighting_records.h"

#include <cstddef>
#include <vector>

namespace vantrel {

struct LedAssignment {
    int row = 0;
    int col = 0;
    int R = 0;
    int G = 0;
    int B = 0;
};

struct LedColorChange {
    // Every LED not assigned below follows the effect again.
    bool clearOthers = false;
    // Positions on the area's own grid, inside it.
    std::vector<LedAssignment> assignments;

    void applyTo(LedGrid& grid) const {
        if (clearOthers)
            for (auto& row : grid)
                for (LedColor& led : row)
                    led.isCustom = false;
        for (const LedAssignment& a : assignments)
            grid[std::size_t(a.row)][std::size_t(a.col)] = {a.R, a.G, a.B, true};
    }
};

} // namespace vantrel
