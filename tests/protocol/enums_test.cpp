#include "protocol/enums.h"

#include <gtest/gtest.h>
#include <set>
#include <string_view>

namespace vantrel {
namespace {

using namespace enums;

TEST(Enums, LookUpBothWays) {
    EXPECT_EQ(nameOf(ReportRateCode::R2KHz), "R2KHz");
    EXPECT_EQ(fromValue<ReportRateCode>(2), ReportRateCode::R2KHz);
    EXPECT_EQ(fromValue<ReportRateCode>(9), std::nullopt);
    EXPECT_EQ(valueOf(ConfigSlot::Config2), 1);
    EXPECT_EQ(fromName<ConfigSlot>("Config2"), ConfigSlot::Config2);
    EXPECT_EQ(valueOf(CommandClass::Handle), 16);
    // The two switch enumerations run in opposite directions.
    EXPECT_EQ(valueOf(CalibrationSwitch::Open), 0);
    EXPECT_EQ(valueOf(HandleSwitch::Open), 1);
    EXPECT_FALSE(fromValue<CommandClass>(kShellColorClass));
    // Names are looked up exactly: other names and other spellings are no member.
    EXPECT_EQ(fromName<ConfigSlot>("Config5"), std::nullopt);
    EXPECT_EQ(fromName<ConfigSlot>("config2"), std::nullopt);
    EXPECT_EQ(fromName<LightingArea>("Decorate6"), std::nullopt);
    EXPECT_EQ(fromName<ReportRateCode>("R16KHz"), std::nullopt);
    EXPECT_EQ(fromName<RestoreScope>("Everything"), std::nullopt);
    EXPECT_EQ(enumName<ReportRateCode>(), "ReportRateCode");
    // A value converted unchecked from a byte has no name.
    EXPECT_EQ(nameOf(static_cast<ConfigSlot>(9)), "");
}

// Names keep the protocol's own spelling, lower-case members included.
static_assert(nameOf(DisplayerCommand::bootAnimation) == "bootAnimation");
static_assert(nameOf(TouchCommand::getHapticParams) == "getHapticParams");
static_assert(fromName<GlobalCommand>("ConfigSwitch") == GlobalCommand::ConfigSwitch);
// Only enumerations with a name table take part.
enum class Unnamed { A };
static_assert(NamedEnum<ConfigSlot> && !NamedEnum<Unnamed> && !NamedEnum<int>);

template <NamedEnum E> void expectUniqueMembersOf() {
    std::set<std::string_view> names;
    std::set<int> values;
    for (const auto& [value, name] : enumMembers<E>()) {
        EXPECT_TRUE(names.insert(name).second) << enumName<E>() << ": name " << name << " repeated";
        EXPECT_TRUE(values.insert(valueOf(value)).second)
            << enumName<E>() << ": value " << valueOf(value) << " repeated";
        EXPECT_EQ(fromName<E>(name), value) << enumName<E>() << ": " << name;
        EXPECT_EQ(nameOf(value), name) << enumName<E>() << ": " << name;
    }
}

template <NamedEnum... E> void expectUniqueMembers() {
    (expectUniqueMembersOf<E>(), ...);
}

// Two members sharing a name or a value would make one direction of the table ambiguous.
TEST(Enums, EveryTableHasUniqueNamesAndValues) {
    expectUniqueMembers<
        CommandClass, DeviceCommand, GlobalCommand, KeyCommand, PerformanceCommand, AxisDataKind,
        ReadWrite, LightingCommand, MacroCommand, UpgradeCommand, DisplayerCommand,
        ThreeModeCommand, VoiceCommand, TouchCommand, HandleCommand, HandleSwitch, ListReadWrite,
        RestoreScope, SaveScope, SystemType, ReportRateCode, ConfigSlot, CalibrationSwitch,
        AxisLibraryScope, LightingArea, LightingConfig, LightingSwitch, LightingDirection,
        HigherKeyMode, SocdMode, DeviceCategory, DeviceType, ConnectionMode, ChargeState,
        RealTimeControl, VoicePlayControl, VoiceSpaceAction, VoiceStatus, LightingMode,
        LightingStyle, Brightness, Speed, SleepTime, KeyboardLayout, QueryKind, LightingTarget>();
}

} // namespace
} // namespace vantrel
