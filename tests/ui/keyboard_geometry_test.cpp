/*
 * Checks how a layout style becomes drawn cells, measured in key units. Each cell is placed from
 * its style entry plus a gap of 0.05 for every grid column and row before it, and the first empty
 * row pulls the later ones up by one unit. The size code then gives the shape: a rectangle, the
 * two-part Enter, the round knob, or nothing at all.
 */
#include "keyboard_style_rows.h"
#include "ui/keyboard/keyboard_geometry.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

using testing::emptyStyle;
using testing::fillRow;
using testing::styleEntry;

TEST(KeyboardGeometry, PlacesKeysWithGridSpacing) {
    KeyLayoutStyle style = emptyStyle();
    fillRow(style, 0, 0, 3);
    fillRow(style, 1, 1, 3);
    const auto geometry = keyboardGeometry(style);
    ASSERT_EQ(geometry.cells.size(), 6u);
    const KeyCell* cell = geometry.cell(1, 2);
    ASSERT_NE(cell, nullptr);
    // Column 2 has two gaps before it, 2 * 0.05 = 0.1, and row 1 has one. The extent ends at the
    // far edge of the last key: 2.1 + 1 = 3.1 wide and 1.05 + 1 = 2.05 high.
    EXPECT_DOUBLE_EQ(cell->rect.x(), 2 + 0.1);
    EXPECT_DOUBLE_EQ(cell->rect.y(), 1 + 0.05);
    EXPECT_DOUBLE_EQ(geometry.extent.width(), 3.1);
    EXPECT_DOUBLE_EQ(geometry.extent.height(), 2.05);
}

TEST(KeyboardGeometry, AnEmptyRowLiftsTheRowsAfterItByOneUnitOnce) {
    KeyLayoutStyle style = emptyStyle();
    fillRow(style, 0, 0, 2);
    fillRow(style, 1, 1, 2);
    // Row 2 holds no key; row 4 neither: only one unit is ever taken out.
    fillRow(style, 3, 3, 2);
    fillRow(style, 5, 5, 2);
    const auto geometry = keyboardGeometry(style);
    EXPECT_DOUBLE_EQ(geometry.cell(1, 0)->rect.y(), 1.05);
    // The gaps still count the empty row: three of them make 0.15, so row 3 lands at 2.15.
    EXPECT_DOUBLE_EQ(geometry.cell(3, 0)->rect.y(), 3 + 0.15 - 1);
    EXPECT_DOUBLE_EQ(geometry.cell(5, 1)->rect.y(), 5 + 0.25 - 1);
    EXPECT_EQ(geometry.cell(2, 0), nullptr);
}

TEST(KeyboardGeometry, SizeCodesGiveTheirShapes) {
    struct Row {
        int ratio;
        double w;
        double h;
    };
    // Codes 0 and 16 have no width.
    const Row rows[] = {{0, 0, 1},  {1, 1, 1},    {2, 1.25, 1}, {8, 2.75, 1},  {9, 6.25, 1},
                        {10, 1, 2}, {11, 1.5, 1}, {12, 1, 1},   {15, 2, 1.75}, {16, 0, 1}};
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(keyShapeSize(row.ratio).width(), row.w) << row.ratio;
        EXPECT_DOUBLE_EQ(keyShapeSize(row.ratio).height(), row.h) << row.ratio;
    }
}

TEST(KeyboardGeometry, InvertedEnterIsOneShapeOfTwoRectangles) {
    KeyLayoutStyle style = emptyStyle();
    style[2][13] = styleEntry(2, 13.75, 11);
    const auto geometry = keyboardGeometry(style);
    ASSERT_EQ(geometry.cells.size(), 1u);
    const KeyCell& enter = geometry.cells.front();
    // The gap follows the grid column, 13 * 0.05 = 0.65, not the x position of 13.75.
    const double x = 13.75 + 0.65;
    const double y = 2 + 0.1 - 1; // rows 0 and 1 are empty: still only one unit up
    EXPECT_EQ(enter.rect, QRectF(x, y, 1.5, 1));
    // Both rectangles end at the same right edge: 0.25 + 1.25 = 1.5.
    EXPECT_EQ(enter.second, QRectF(x + 0.25, y, 1.25, 2));
    EXPECT_EQ(enter.outline().boundingRect(), QRectF(x, y, 1.5, 2));
    // The lower part is narrower: its left strip belongs to the key below-left.
    EXPECT_TRUE(enter.contains({x + 1, y + 1.5}));
    EXPECT_FALSE(enter.contains({x + 0.1, y + 1.5}));
    EXPECT_TRUE(enter.contains({x + 0.1, y + 0.5}));
    EXPECT_DOUBLE_EQ(geometry.extent.height(), y + 2);
}

TEST(KeyboardGeometry, KnobIsRoundAndZeroSizedPositionsAreNotDrawn) {
    KeyLayoutStyle style = emptyStyle();
    style[0][0] = styleEntry(0, 0, 12);
    // Size code 0 has no width, so this entry yields no cell and the knob is the only one left.
    style[0][1] = styleEntry(0, 5, 0);
    const auto geometry = keyboardGeometry(style);
    ASSERT_EQ(geometry.cells.size(), 1u);
    const KeyCell& knob = geometry.cells.front();
    EXPECT_TRUE(knob.isKnob());
    EXPECT_EQ(knob.type, QStringLiteral("knob"));
    EXPECT_TRUE(knob.contains({0.5, 0.5}));
    // The point is inside the knob's square but about 0.64 from its centre, beyond the radius of
    // 0.5.
    EXPECT_FALSE(knob.contains({0.05, 0.05}));
    EXPECT_EQ(geometry.cellAt({0.05, 0.05}), nullptr);
}

} // namespace
} // namespace vantrel::ui
