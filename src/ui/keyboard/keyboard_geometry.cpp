/*
 * Turns the layout style into rectangles in key units and finds the cap at a point or grid
 * position. keyboardGeometry walks the grid row by row, looks each size code up with keyShapeSize,
 * skips entries without width and records the rest as cells, along with the extent they reach. The
 * lookups search those cells in order, and the pointers they return hold only as long as the cell
 * list is unchanged.
 */
#include "ui/keyboard/keyboard_geometry.h"

#include <algorithm>
#include <array>

namespace vantrel::ui {

namespace {

// Width and height in key units per size code 0-15.
constexpr std::array<std::pair<double, double>, 16> kShapes{{
    {0, 1},
    {1, 1},
    {1.25, 1},
    {1.5, 1},
    {1.75, 1},
    {2, 1},
    {2.25, 1},
    {2.5, 1},
    {2.75, 1},
    {6.25, 1},
    {1, 2},
    {1.5, 1},
    {1, 1},
    {2, 1},
    {1.75, 1},
    {2, 1.75},
}};

// Starting 0.25 in and 1.25 wide, the second part ends at 1.5, flush with the right edge of the
// 1.5 wide first part.
constexpr double kEnterSecondOffset = 0.25;
constexpr QSizeF kEnterSecondSize{1.25, 2};

bool rowHasKey(const std::vector<KeyLayoutStyleEntry>& row) {
    return std::any_of(row.begin(), row.end(), [](const KeyLayoutStyleEntry& e) {
        return keyShapeSize(e.ratio).width() > 0;
    });
}

} // namespace

QSizeF keyShapeSize(int ratio) {
    // A code outside the table gets the zero width of code 0, so keyboardGeometry draws no cap for
    // it.
    if (ratio < 0 || ratio >= static_cast<int>(kShapes.size()))
        return {0, 1};
    const auto& [w, h] = kShapes[static_cast<std::size_t>(ratio)];
    return {w, h};
}

QPolygonF KeyCell::outline() const {
    QPolygonF shape(rect);
    if (!second.isEmpty())
        shape = shape.united(QPolygonF(second));
    return shape;
}

bool KeyCell::contains(const QPointF& point) const {
    if (isKnob()) {
        // A knob is hit within its circle, not its rectangle: at the corner of a 1 × 1 cap the
        // squared distance is 0.5, more than the squared radius of 0.25.
        const QPointF d = point - rect.center();
        const double r = rect.width() / 2;
        return d.x() * d.x() + d.y() * d.y() <= r * r;
    }
    return rect.contains(point) || (!second.isEmpty() && second.contains(point));
}

const KeyCell* KeyboardGeometry::cellAt(const QPointF& point) const {
    for (const auto& c : cells)
        if (c.contains(point))
            return &c;
    return nullptr;
}

const KeyCell* KeyboardGeometry::cell(int row, int col) const {
    for (const auto& c : cells)
        if (c.row == row && c.col == col)
            return &c;
    return nullptr;
}

KeyboardGeometry keyboardGeometry(const KeyLayoutStyle& style) {
    KeyboardGeometry geometry;
    double shift = 0;
    double right = 0;
    double bottom = 0;
    for (std::size_t u = 0; u < style.size(); ++u) {
        // Only one empty row is ever taken out.
        if (u > 0 && !rowHasKey(style[u - 1]))
            shift = 1;
        for (std::size_t v = 0; v < style[u].size(); ++v) {
            const auto& entry = style[u][v];
            const QSizeF size = keyShapeSize(entry.ratio);
            if (size.width() <= 0)
                continue;
            KeyCell cell;
            cell.row = static_cast<int>(u);
            cell.col = static_cast<int>(v);
            cell.ratio = entry.ratio;
            cell.type = QString::fromStdString(entry.type);
            // v and u count skipped entries too, so the spacing follows the grid and not the drawn
            // caps. With row 1 empty, an entry in grid row 2 whose own row is 2 lands at 2 + 0.05
            // × 2 - 1 = 1.1.
            const double x = entry.col + kKeyGridSpacing * static_cast<double>(v);
            const double y = entry.row + kKeyGridSpacing * static_cast<double>(u) - shift;
            cell.rect = QRectF(QPointF(x, y), size);
            if (cell.isInvertedEnter())
                cell.second = QRectF(QPointF(x + kEnterSecondOffset, y), kEnterSecondSize);
            // The enter key's parts, 1.5 × 1 and 1.25 × 2, give bounds of 1.5 × 2.
            const QRectF bounds = cell.rect.united(cell.second.isEmpty() ? cell.rect : cell.second);
            right = std::max(right, bounds.right());
            bottom = std::max(bottom, bounds.bottom());
            geometry.cells.push_back(std::move(cell));
        }
    }
    geometry.extent = QSizeF(right, bottom);
    return geometry;
}

} // namespace vantrel::ui
