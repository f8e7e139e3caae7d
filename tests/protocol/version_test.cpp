/*
 * Checks the comparison of firmware version strings, the feature gates built on it, and the tables
 * of known devices. A gate opens when the version read from the device is at least the gate's
 * threshold, so the numeric comparison decides which features are offered. The device tests check
 * sizes, selected entries and the interface they share.
 */
#include "protocol/supported_devices.h"
#include "protocol/version.h"

#include <gtest/gtest.h>
#include <string>

namespace vantrel {
namespace {

// The result is 1, 0 or -1. Compared as text, "10" would sort before "4" and reverse the first two
// rows.
TEST(Version, ComparesFirstFourPartsNumerically) {
    struct Row {
        const char* a;
        const char* b;
        int expected;
    };
    const Row rows[] = {
        {"1.1.10.0", "1.1.4.0", 1},                         // numbers, not text
        {"1.1.4.0", "1.1.10.0", -1}, {"1.1", "1.1.0.0", 0}, // missing parts are 0
        {"1.0.x.1", "1.0.0.1", 0},                          // so are parts that are not numbers
        {"1.0.0.0.9", "1.0.0.0", 0},                        // a fifth part is ignored
        {"2.0.0.0", "1.9.9.9", 1},   {"", "0.0.0.0", 0},    {"1.0.6.0", "1.0.6.0", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(compareVersion(row.a, row.b), row.expected) << row.a << " vs " << row.b;
}

TEST(Version, GatesOpenAtTheirThreshold) {
    EXPECT_TRUE(isCheckVersion("1.1.4.0", kGateMacroSpaceQuery));
    EXPECT_TRUE(isCheckVersion("1.1.10.0", kGateGamepadMenu));
    EXPECT_FALSE(isCheckVersion("1.1.3.9", kGateMacroSpaceQuery));
    // An unread version opens nothing.
    for (const char* gate : {kGateSplitLightSwitches, kGateSleepSettings, kGateDefaultLayout,
                             kGateMouseKeysAndReportRate, kGateLightingRefreshAndRs, kGateVoiceMenu,
                             kGateDksExtraOption, kGateMacroSpaceQuery, kGateGamepadMenu})
        EXPECT_FALSE(isCheckVersion(kVersionUnknown, gate)) << gate;
}

TEST(SupportedDevices, TablesUseTheWiredVendorInterface) {
    // The size checks are ASSERTs because the indexing below would run out of bounds on a shorter
    // table.
    ASSERT_EQ(supportedDevices().size(), 2u);
    EXPECT_EQ(supportedDevices()[0], (SupportedDevice{0x1CA6, 0x3503, 65456, 1}));
    EXPECT_EQ(supportedDevices()[1], (SupportedDevice{0x1CA6, 0x3506, 65456, 1}));
    ASSERT_EQ(screenedDevices().size(), 27u);
    EXPECT_EQ(screenedDevices().front(), (SupportedDevice{7334, 17699, 65456, 1}));
    // Entries 22 and 23 are the two sides of the point where the vendor number changes, so an
    // entry lost or added before it shifts them and fails. 7334 is 0x1CA6, the vendor number used
    // in the first table.
    EXPECT_EQ(screenedDevices()[22], (SupportedDevice{7334, 2596, 65456, 1}));
    EXPECT_EQ(screenedDevices()[23], (SupportedDevice{14502, 10450, 65456, 1}));
    EXPECT_EQ(screenedDevices().back(), (SupportedDevice{14502, 10465, 65456, 1}));
    for (const auto& device : screenedDevices())
        EXPECT_TRUE(device.usagePage == kUsagePageWired && device.usage == kUsage);
}

} // namespace
} // namespace vantrel
