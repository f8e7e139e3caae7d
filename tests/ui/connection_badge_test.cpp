// The top bar's connection and battery indicator follows the keyboard's mode and charge.

#include "ui/connection_badge.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

// Feeds fixed inputs to modeBadge, batteryLevelOf and batteryText and compares the results, with
// no window or keyboard involved. Modes 0 to 4 are the known ones; 5 and -1 pin the fallback for
// values outside that range, which is the USB icon and text in white instead of green.
TEST(ConnectionBadge, EachModeHasItsIconColourAndName) {
    const struct {
        int mode;
        const char* icon;
        const char* colour;
        const char* text;
    } rows[] = {
        {0, "usb", "#00ff00", "USB"},          {1, "wireless", "#ff6600", "2.4G"},
        {2, "bluetooth", "#0066ff", "蓝牙1"}, {3, "bluetooth", "#0066ff", "蓝牙2"},
        {4, "bluetooth", "#0066ff", "蓝牙3"}, {5, "usb", "#ffffff", "USB"},
        {-1, "usb", "#ffffff", "USB"},
    };
    for (const auto& row : rows) {
        const ModeBadge badge = modeBadge(row.mode);
        EXPECT_EQ(badge.icon, QString::fromUtf8(row.icon)) << row.mode;
        EXPECT_EQ(badge.colour.name(), QString::fromUtf8(row.colour)) << row.mode;
        EXPECT_EQ(badge.text, QString::fromUtf8(row.text)) << row.mode;
    }
}

// The inputs sit on both sides of each boundary: 10 is still Low and 11 is High, 80 is High and 81
// is Full. 101 must give Unknown, not Full.
TEST(ConnectionBadge, BatteryLevelsAndText) {
    EXPECT_EQ(batteryLevelOf(0), BatteryLevel::Low);
    EXPECT_EQ(batteryLevelOf(10), BatteryLevel::Low);
    EXPECT_EQ(batteryLevelOf(11), BatteryLevel::High);
    EXPECT_EQ(batteryLevelOf(80), BatteryLevel::High);
    EXPECT_EQ(batteryLevelOf(81), BatteryLevel::Full);
    EXPECT_EQ(batteryLevelOf(100), BatteryLevel::Full);
    EXPECT_EQ(batteryLevelOf(101), BatteryLevel::Unknown);
    EXPECT_EQ(batteryText(57, false), QStringLiteral("57%"));
    EXPECT_EQ(batteryText(57, true), QString::fromUtf8("57% 充电中"));
}

} // namespace
} // namespace vantrel::ui
