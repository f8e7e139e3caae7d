#include "protocol/enums.h"

#include <gtest/gtest.h>
#include <set>
#include <string_view>

namespace vantrel {
namespace {

TEST(Enums, LookUpBothWays) {
    EXPECT_EQ(enumKeyOf(enums::ReportRateCode, 2), "R2KHz");
    EXPECT_EQ(enumKeyOf(enums::ReportRateCode, 9), std::nullopt);
    EXPECT_EQ(enums::ConfigSlot.at("Config2"), 1);
    EXPECT_EQ(enums::CommandClass.at("Handle"), 16);
    // The two switch enumerations run in opposite directions.
    EXPECT_EQ(enums::CalibrationSwitch.at("Open"), 0);
    EXPECT_EQ(enums::HandleSwitch.at("Open"), 1);
    EXPECT_FALSE(enums::CommandClass.contains(enums::kShellColorClass));
    EXPECT_THROW(enums::ConfigSlot.at("Config5"), Error);
}

template <std::size_t N> void expectUniqueMembers(const EnumTable<N>& table) {
    std::set<std::string_view> names;
    std::set<int> values;
    for (const auto& [name, value] : table.members) {
        EXPECT_TRUE(names.insert(name).second) << table.name << ": name " << name << " repeated";
        EXPECT_TRUE(values.insert(value).second)
            << table.name << ": value " << value << " repeated";
    }
}

// Two members sharing a name or a value would make one direction of the table ambiguous.
TEST(Enums, EveryTableHasUniqueNamesAndValues) {
    using namespace enums;
    const auto check = [](const auto&... tables) { (expectUniqueMembers(tables), ...); };
    check(CommandClass, DeviceCommand, GlobalCommand, KeyCommand, PerformanceCommand, AxisDataKind,
          ReadWrite, LightingCommand, MacroCommand, UpgradeCommand, DisplayerCommand,
          ThreeModeCommand, VoiceCommand, TouchCommand, HandleCommand, HandleSwitch, ListReadWrite,
          RestoreScope, SaveScope, SystemType, ReportRateCode, ConfigSlot, CalibrationSwitch,
          AxisLibraryScope, LightingArea, LightingConfig, LightingSwitch, LightingDirection,
          HigherKeyMode, SocdMode, DeviceCategory, DeviceType, ConnectionMode, ChargeState,
          RealTimeControl, VoicePlayControl, VoiceSpaceAction, VoiceStatus, LightingMode,
          LightingStyle, Brightness, Speed, SleepTime, KeyboardLayout, QueryKind, LightingTarget);
}

} // namespace
} // namespace vantrel
