// The lighting page's drawings without widgets: knobs left out, the space bar split into one
// segment per LED under it, the decorative grid's cells and wrapping, the effect labels.

#include "keyboard_style_rows.h"
#include "ui/lighting/lighting_view_geometry.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ui;
using namespace vantrel::ui::testing;

namespace {

// A bottom row: three 1.25 keys, empty slots 3-5 and 7-9 around a 6.25 space bar at position 6,
// then three more keys.
KeyLayoutStyle styleWithSpaceBar() {
    // The widths have to add up: ratio 2 is a 1.25 key, so three of them end at 3.75, where the
    // bar starts. Ratio 9 is 6.25 wide and ends at 10, where the next key starts.
    KeyLayoutStyle style = emptyStyle();
    fillRow(style, 0, 0, 15);
    style[0][15] = styleEntry(0, 15.5, 12); // a knob
    auto& bottom = style[kSpaceBarRow];
    bottom[0] = styleEntry(5, 0, 2);
    bottom[1] = styleEntry(5, 1.25, 2);
    bottom[2] = styleEntry(5, 2.5, 2);
    bottom[6] = styleEntry(5, 3.75, 9);
    bottom[10] = styleEntry(5, 10, 1);
    bottom[11] = styleEntry(5, 11, 1);
    return style;
}

// `first` and `last` are the columns the segments take, both included, and `width` is that of one
// segment.
struct SplitCase {
    int leds;
    int first;
    int last;
    double width;
};

TEST(LightingKeyField, TheSpaceBarSplitsIntoOneSegmentPerLed) {
    // The columns lie evenly around the bar's own column 6. 6.25 / 5 is exactly 1.25, while 6.25 /
    // 3 is expected rounded to 2.08, so three segments cover 6.24.
    const std::vector<SplitCase> cases = {{5, 4, 8, 1.25}, {3, 5, 7, 2.08}};
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.leds);
        const LightingKeyField field = lightingKeyField(styleWithSpaceBar(), c.leds);
        ASSERT_EQ(field.spaceBar, (std::pair{kSpaceBarRow, 6}));
        // The undivided drawing serves as the reference for where the bar starts. With three LEDs
        // the segments begin 0, 2.08 and 4.16 units from its left edge.
        const auto whole = keyboardGeometry(styleWithSpaceBar());
        const KeyCell* bar = whole.cell(kSpaceBarRow, 6);
        ASSERT_NE(bar, nullptr);
        int segments = 0;
        for (const KeyCell& cell : field.geometry.cells) {
            if (cell.row != kSpaceBarRow || cell.col < c.first || cell.col > c.last)
                continue;
            ++segments;
            const int k = cell.col - c.first;
            EXPECT_DOUBLE_EQ(cell.rect.width(), c.width);
            EXPECT_NEAR(cell.rect.left(), bar->rect.left() + k * c.width, 1e-9);
            EXPECT_DOUBLE_EQ(cell.rect.top(), bar->rect.top());
        }
        // The loop skips cells outside the range, so without this count a missing segment would go
        // unnoticed.
        EXPECT_EQ(segments, c.leds);
        EXPECT_EQ(field.geometry.cell(kSpaceBarRow, c.first - 1), nullptr) << "an empty slot";
    }
}

TEST(LightingKeyField, TheSpaceBarStaysWholeForOneLedOrWithKeysBesideIt) {
    // Three segments would need columns 5 to 7. A key in column 5 takes one of them, so the bar
    // keeps its full width.
    KeyLayoutStyle altBesideSpace = styleWithSpaceBar();
    altBesideSpace[kSpaceBarRow][5] = styleEntry(5, 2.5, 2);
    const std::vector<std::pair<KeyLayoutStyle, int>> cases = {{styleWithSpaceBar(), 1},
                                                               {altBesideSpace, 3}};
    for (const auto& [style, leds] : cases) {
        const LightingKeyField field = lightingKeyField(style, leds);
        EXPECT_FALSE(field.spaceBar);
        ASSERT_NE(field.geometry.cell(kSpaceBarRow, 6), nullptr);
        EXPECT_DOUBLE_EQ(field.geometry.cell(kSpaceBarRow, 6)->rect.width(), 6.25);
        EXPECT_EQ(field.geometry.cell(0, 15), nullptr) << "the knob is left out";
    }
}

TEST(DecorativeGrid, ALongSingleRowWraps22ToALine) {
    const DecorativeGridLayout layout = decorativeGridLayout(1, 40, 900);
    ASSERT_EQ(layout.cells.size(), 40u);
    int firstLine = 0;
    int secondLine = 0;
    for (const DecorativeCell& cell : layout.cells)
        (cell.rect.top() == 0 ? firstLine : secondLine) += 1;
    EXPECT_EQ(firstLine, 22);
    EXPECT_EQ(secondLine, 18);
    EXPECT_DOUBLE_EQ(layout.side, 32);
    // 22 cells of 32 with 21 gaps of 5 make 704 + 105 = 809, which fits in the 900 given.
    EXPECT_DOUBLE_EQ(layout.extent.width(), 22 * 32 + 21 * 5);
    // Wrapping moves only the rectangle: the first cell of the second line starts at 0 but keeps
    // column 22, its place in the row of LEDs.
    EXPECT_EQ(layout.cells[22].col, 22);
    EXPECT_DOUBLE_EQ(layout.cells[22].rect.left(), 0);
}

struct GridCase {
    int rows;
    int cols;
    double side;
    double badge;
    double width;
};

// Every case asks for a width of 900. The grids of 70 and 90 columns get 1500 back, so the
// returned width can exceed the one passed in.
TEST(DecorativeGrid, CellSidesFollowTheGridsSize) {
    const std::vector<GridCase> cases = {
        {1, 12, 32, 16, 900},  {16, 20, 32, 12, 900}, {32, 20, 32, 12, 900},
        {2, 70, 32, 16, 1500}, {1, 90, 11, 16, 1500},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
        const DecorativeGridLayout layout = decorativeGridLayout(c.rows, c.cols, 900);
        EXPECT_DOUBLE_EQ(layout.side, c.side);
        EXPECT_DOUBLE_EQ(layout.badge, c.badge);
        EXPECT_DOUBLE_EQ(layout.width, c.width);
        EXPECT_EQ(int(layout.cells.size()), c.rows * c.cols);
    }
    // No rows means no cells, even though columns are given.
    EXPECT_TRUE(decorativeGridLayout(0, 12, 900).cells.empty());
}

TEST(LightingEffects, AnAreaOffersItsFirstCountEffects) {
    EXPECT_EQ(effectLabels(5), (QStringList{"L1", "L2", "L3", "L4", "L5"}));
    // The count is capped at the 23 labels there are, so asking for 40 is harmless.
    EXPECT_EQ(effectLabels(40).size(), 23);
    EXPECT_TRUE(effectLabels(0).isEmpty());
}

} // namespace
