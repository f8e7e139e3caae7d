#pragma once

// What a key cap shows on each tab of the performance page, worked out without painting: the
// travel values on the trigger tab, the dead zones, the switch name, and while calibrating the
// raw sensor value, the fill bar and the calibration status. Also the trigger tab's tooltip.

#include "features/keys/key_presentation.h"
#include "protocol/performance_records.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel::ui {

namespace performancetab {
inline constexpr auto kTrigger = "triggerSetting";
inline constexpr auto kDeadZone = "deadZoneSetting";
inline constexpr auto kCalibration = "calibrationSetting";
inline constexpr auto kAxis = "axisSettingTab";
} // namespace performancetab

// A small text in one place of the cap.
struct CapText {
    enum class Place { TopLeft, TopRight, TopCentre, BottomLeft, BottomRight };
    Place place = Place::TopLeft;
    QString text;
    QColor colour;
    bool operator==(const CapText&) const = default;
};

// What a page adds to a key cap.
struct CapDecoration {
    std::vector<CapText> texts;
    // A bar from the bottom of the cap, filled to this part of its height (0–1); none: no bar.
    std::optional<double> fill;
    bool operator==(const CapDecoration&) const = default;
};

// The live values of a key while calibrating.
struct LiveKeyValues {
    int adc = 0;
    int travelUm = 0;
    int status = 0;
};

// The key's switch as far as the caps need it.
struct CapSwitch {
    QString name;
    QString colour;
    int fullTravelUm = 0; // 0 when unknown
};

struct PerformanceCapInput {
    QString tab;
    TravelRecord travel;
    bool calibrating = false;
    std::optional<LiveKeyValues> live;
    std::optional<CapSwitch> keySwitch;
};

inline const QColor kTopValueColour{0x2d, 0xd4, 0xe6};     // cyan
inline const QColor kPressValueColour{0xff, 0x5a, 0x36};   // orange-red
inline const QColor kReleaseValueColour{0xff, 0xa5, 0x2e}; // orange
inline const QColor kFillBarColour{0x00, 0x52, 0xd9};
inline const QColor kUncalibratedColour{0xff, 0x4d, 0x4f}; // red
inline const QColor kCalibratedColour{0x69, 0x9e, 0xf5};
inline const QColor kNewlyCalibratedColour{0x4c, 0xd0, 0x8a}; // green

// A travel as the keyboard keeps it: up to three decimals, no trailing zeros ("1.2", "0.05").
QString travelText(double mm);
// The bar of a key while calibrating: full for status 2; otherwise travel ÷ full travel; none
// while the raw value is 0 or the switch's full travel is unknown.
std::optional<double> calibrationFill(const LiveKeyValues& live, int fullTravelUm);
// The status text and its colour: "未校准" red, "已校准" #699ef5, "新校准" green.
CapText calibrationStatusText(int status);

CapDecoration performanceCapDecoration(const PerformanceCapInput& input);

// The trigger tab's tooltip: the mode and its travels, a missing value reading "-".
QString travelSummary(const std::optional<TravelRecord>& travel, const keys::MessageLookup& lookup);

} // namespace vantrel::ui
