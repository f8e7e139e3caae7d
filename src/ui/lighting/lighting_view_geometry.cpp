/*
 * Computes cell rectangles for the key field and the decorative grid as plain functions of their
 * arguments. The key field is made in two passes: a copy of the layout style is edited so that the
 * wanted caps exist, then the geometry built from it is corrected for the segments of a split
 * space bar.
 */
#include "ui/lighting/lighting_view_geometry.h"

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {

constexpr int kEffectNames = 23;
constexpr int kFirstSpaceCandidate = 3;
constexpr double kSpaceBarUnits = 6.25;

// Rounds to two decimals: 6.25 / 3 = 2.0833 becomes 2.08.
double roundTo2(double value) {
    return std::round(value * 100) / 100;
}

// The first entry from position 3 on whose row, column and size code are all set.
std::optional<std::size_t> spaceBarPosition(const std::vector<KeyLayoutStyleEntry>& row) {
    for (std::size_t v = kFirstSpaceCandidate; v < row.size(); ++v)
        if (row[v].row != 0 && row[v].col != 0 && row[v].ratio != 0)
            return v;
    return std::nullopt;
}

} // namespace

LightingKeyField lightingKeyField(const KeyLayoutStyle& style, int ledsUnderSpace) {
    KeyLayoutStyle shown = style;
    // Knobs get size code 0, the same as an empty slot, so the neighbour check below doesn't count
    // them as keys.
    for (auto& row : shown)
        for (KeyLayoutStyleEntry& entry : row)
            if (entry.ratio == kKnobRatio)
                entry.ratio = 0;
    std::optional<std::size_t> space;
    std::size_t first = 0;
    std::size_t last = 0;
    if (ledsUnderSpace > 1 && shown.size() > std::size_t(kSpaceBarRow)) {
        auto& row = shown[std::size_t(kSpaceBarRow)];
        space = spaceBarPosition(row);
        if (space) {
            // Half the LEDs lie on each side: with 5 LEDs and the space bar at position 6 the
            // segments take positions 4 to 8. Both ends are clamped to the row.
            const std::size_t half = std::size_t(ledsUnderSpace / 2);
            first = *space >= half ? *space - half : 0;
            last = std::min(row.size() - 1, *space + half);
            // The LEDs beside the space bar's own sit in empty slots of the key map. A map
            // with keys of their own there (Alt beside the space) is drawn unsplit, so that no
            // key is hidden behind a segment.
            bool keyBeside = false;
            for (std::size_t v = first; v <= last; ++v)
                keyBeside = keyBeside || (v != *space && row[v].ratio != 0);
            if (keyBeside)
                space.reset();
        }
        if (space)
            // The segments replace the empty slots; each needs a cap to be drawn.
            for (std::size_t v = first; v <= last; ++v)
                row[v].ratio = std::max(row[v].ratio, 1);
    }
    LightingKeyField field;
    field.geometry = keyboardGeometry(shown);
    if (!space)
        return field;
    field.spaceBar = std::pair{kSpaceBarRow, int(*space)};
    const KeyCell* bar = field.geometry.cell(kSpaceBarRow, int(*space));
    if (!bar)
        return field;
    // Copied before the loop, which overwrites the bar's own rectangle while later segments still
    // need its left edge.
    const QRectF barRect = bar->rect;
    const double step = roundTo2(
        keyShapeSize(style[std::size_t(kSpaceBarRow)][*space].ratio).width() / ledsUnderSpace);
    const double width = roundTo2(kSpaceBarUnits / ledsUnderSpace);
    for (KeyCell& cell : field.geometry.cells) {
        if (cell.row != kSpaceBarRow || cell.col < int(first) || cell.col > int(last))
            continue;
        // Segments count from the first position: with a 6.25 unit key and 3 LEDs they start 0,
        // 2.08 and 4.16 units from the bar's left edge.
        const int k = cell.col - int(first);
        cell.ratio = 1;
        cell.second = {};
        cell.rect = QRectF(barRect.left() + k * step, barRect.top(), width, 1);
    }
    return field;
}

DecorativeGridLayout decorativeGridLayout(int rows, int cols, double keyboardWidth) {
    DecorativeGridLayout layout;
    if (rows <= 0 || cols <= 0)
        return layout;
    const double d = rows > 8 ? 8.0 / rows : 1.0;
    layout.side = cols > 80 ? 11 : std::max(30 * d, 32.0);
    // Shrinks with more than 8 rows, down to 12: 10 rows give 16 * 0.8 = 12.8, and 16 rows would
    // give 8 and get 12.
    layout.badge = std::max(16 * d, 12.0);
    layout.width = cols > 60 ? 1500 : keyboardWidth;
    const bool wraps = rows == 1 && cols > kWrapAfter;
    const double pitch = layout.side + kDecorativeGap;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int line = wraps ? c / kCellsPerLine : r;
            const int place = wraps ? c % kCellsPerLine : c;
            const QRectF rect(place * pitch, line * pitch, layout.side, layout.side);
            layout.cells.push_back({r, c, rect});
            // Ends at the last cell's edge, without the gap after it.
            layout.extent = layout.extent.expandedTo({rect.right(), rect.bottom()});
        }
    return layout;
}

QStringList effectLabels(int count) {
    QStringList labels;
    // A negative count gives an empty list.
    for (int i = 0; i < std::clamp(count, 0, kEffectNames); ++i)
        labels << QStringLiteral("L%1").arg(i + 1);
    return labels;
}

} // namespace vantrel::ui
