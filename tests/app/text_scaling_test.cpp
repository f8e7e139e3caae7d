/*
 * Checks how window width and zoom become a root font size, first by direct calculation and then
 * through the signal sent after 200 quiet milliseconds on a virtual clock.
 */
#include "app/text_scaling.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

TEST(TextScalingTest, RootFontSizeFollowsTheWindowWidthWithinLimits) {
    // The rows fit width / zoom / 120 held between 12 and 24: 2400 gives 20, 3840 gives 32 and is
    // cut to 24, 1920 at zoom 2 gives 8 and is raised to 12. A zoom of 0 or below counts as 1.
    const struct {
        double width;
        double zoom;
        double size;
    } rows[] = {
        {1920, 1, 16}, {960, 1, 12},  {3840, 1, 24}, {800, 1, 12},   {2400, 1, 20},
        {1920, 2, 12}, {3840, 2, 16}, {1920, 0, 16}, {1920, -1, 16}, {1440, 1, 12},
    };
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(TextScaling::rootFontSizeFor(row.width, row.zoom), row.size)
            << row.width << " at zoom " << row.zoom;
}

TEST(TextScalingTest, AppliesOnlyAfterTwoHundredQuietMilliseconds) {
    VirtualClock clock;
    TextScaling scaling(clock);
    std::vector<double> applied;
    QObject::connect(&scaling, &TextScaling::rootFontSizeChanged,
                     [&](double size) { applied.push_back(size); });

    scaling.start(960);
    clock.advance(199);
    EXPECT_TRUE(applied.empty());
    clock.advance(1);
    EXPECT_EQ(applied, std::vector<double>{12});

    // A resize drag: each new width restarts the wait; only the last one counts.
    scaling.setWindowWidth(2000);
    clock.advance(150);
    scaling.setWindowWidth(3000);
    clock.advance(150);
    scaling.setWindowWidth(3840);
    clock.advance(199);
    EXPECT_EQ(applied.size(), 1u);
    clock.advance(1);
    EXPECT_EQ(applied, (std::vector<double>{12, 24}));
    EXPECT_DOUBLE_EQ(scaling.rootFontSize(), 24);

    // A zoom change goes through the same wait: 3840 / 2 / 120 is 16.
    scaling.setZoom(2);
    clock.advance(200);
    EXPECT_EQ(applied, (std::vector<double>{12, 24, 16}));
    EXPECT_FALSE(clock.hasPending());
}

} // namespace
} // namespace vantrel
