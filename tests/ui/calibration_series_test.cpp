/*
 * Checks the sliding window of CalibrationSeries: after 250 appended values the last 200 remain as
 * points, numbered in the order they were appended, and clear() puts counter and axis back to
 * their start.
 */
#include "ui/performance/calibration_series.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

TEST(CalibrationSeries, KeepsTheLastTwoHundredSamplesAndFollowsThemWithTheAxis) {
    CalibrationSeries series;
    EXPECT_EQ(series.xMin(), 0);
    EXPECT_EQ(series.xMax(), 200);
    for (int i = 0; i <= 200; ++i)
        series.append(i / 100.0);
    // Count 200 does not exceed 200 yet: the axis stays put.
    EXPECT_EQ(series.xMin(), 0);
    EXPECT_EQ(series.xMax(), 200);
    for (int i = 201; i < 250; ++i)
        series.append(i / 100.0);
    ASSERT_EQ(series.points().size(), 200u);
    EXPECT_EQ(series.points().front(), QPointF(50, 0.5));
    EXPECT_EQ(series.points().back(), QPointF(249, 2.49));
    // The axis ends at the newest index, 249, and starts 200 before it, one below the oldest kept
    // point at 50.
    EXPECT_EQ(series.xMin(), 49);
    EXPECT_EQ(series.xMax(), 249);
    EXPECT_EQ(series.counter(), 250);

    series.clear();
    EXPECT_TRUE(series.points().empty());
    EXPECT_EQ(series.counter(), 0);
    EXPECT_EQ(series.xMin(), 0);
    EXPECT_EQ(series.xMax(), 200);
}

} // namespace
} // namespace vantrel::ui
