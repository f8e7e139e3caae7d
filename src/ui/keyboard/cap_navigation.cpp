/*
 * Finds the key cap an arrow key should move to by scoring the centre of each other key cell in
 * the geometry and keeping the lowest score. It holds no state: both functions read the geometry
 * passed in and return grid positions, not pointers into it.
 */
#include "ui/keyboard/cap_navigation.h"

#include <cmath>
#include <limits>

namespace vantrel::ui {

namespace {

// How much a step sideways counts against a step in the arrow's direction.
constexpr double kSidewaysWeight = 3.0;
// Allowance for rounding: a centre must lie more than this ahead, so caps level with the start are
// no candidates.
constexpr double kAhead = 0.01;

bool isKey(const KeyCell& cell) {
    return cell.type == QLatin1String("key");
}

} // namespace

std::optional<std::pair<int, int>> neighbourCap(const KeyboardGeometry& geometry, int row, int col,
                                                CapDirection direction) {
    const KeyCell* from = geometry.cell(row, col);
    if (!from)
        return firstCap(geometry);
    const QPointF start = from->rect.center();
    std::optional<std::pair<int, int>> best;
    double bestScore = std::numeric_limits<double>::max();
    for (const KeyCell& cell : geometry.cells) {
        if (!isKey(cell) || (cell.row == row && cell.col == col))
            continue;
        const QPointF step = cell.rect.center() - start;
        double ahead = 0;
        double sideways = 0;
        switch (direction) {
        case CapDirection::Left:
            ahead = -step.x(), sideways = step.y();
            break;
        case CapDirection::Right:
            ahead = step.x(), sideways = step.y();
            break;
        case CapDirection::Up:
            ahead = -step.y(), sideways = step.x();
            break;
        case CapDirection::Down:
            ahead = step.y(), sideways = step.x();
            break;
        }
        if (ahead <= kAhead)
            continue;
        // A cap 2 straight ahead scores 2 and beats one 1 ahead but 0.5 sideways, which scores
        // 2.5. On equal scores the strict comparison below keeps the earlier cell.
        const double score = ahead + kSidewaysWeight * std::abs(sideways);
        if (score < bestScore) {
            bestScore = score;
            best = std::pair(cell.row, cell.col);
        }
    }
    return best;
}

std::optional<std::pair<int, int>> firstCap(const KeyboardGeometry& geometry) {
    for (const KeyCell& cell : geometry.cells)
        if (isKey(cell))
            return std::pair(cell.row, cell.col);
    return std::nullopt;
}

} // namespace vantrel::ui
