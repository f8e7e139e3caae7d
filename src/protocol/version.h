#pragma once

// Protocol version comparison and the versions from which features are offered.

#include <string_view>

namespace vantrel {

// Compares the first four "."-separated parts numerically: 1 when a is newer, -1 when older,
// 0 when equal. A missing part, or one that is not a number, counts as 0.
int compareVersion(std::string_view a, std::string_view b);
// Whether `current` is at or above `threshold`.
bool isCheckVersion(std::string_view current, std::string_view threshold);

// The text of a version not read yet; it opens no gate.
inline constexpr const char* kVersionUnknown = "0.0.0.0";

// Protocol versions from which a feature is offered.
inline constexpr const char* kGateSplitLightSwitches = "1.0.1.0"; // upper/lower light switches
inline constexpr const char* kGateSleepSettings = "1.0.4.0";      // sleep settings, update page
inline constexpr const char* kGateDefaultLayout = "1.0.6.0"; // default key map, changed-key marks
inline constexpr const char* kGateMouseKeysAndReportRate = "1.0.7.0"; // Mouse tab, rate selector
inline constexpr const char* kGateLightingRefreshAndRs = "1.0.9.0";   // live lighting refresh, RS
inline constexpr const char* kGateVoiceMenu = "1.1.2.0";
inline constexpr const char* kGateDksExtraOption = "1.1.3.0";
inline constexpr const char* kGateMacroSpaceQuery = "1.1.4.0";
inline constexpr const char* kGateGamepadMenu = "1.1.5.0";

} // namespace vantrel
