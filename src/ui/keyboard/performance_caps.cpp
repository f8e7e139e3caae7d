/*
 * Turns a key's stored travel record and, during calibration, its live sensor values into the
 * texts, colours and fill bar drawn on its cap. performanceCapDecoration picks the content by tab
 * and sends every millimetre value through travelText, so caps and tooltip format travels alike.
 * travelSummary builds the tooltip from the same record, which may be missing. Nothing here keeps
 * state between calls.
 */
#include "ui/keyboard/performance_caps.h"

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {
constexpr int kRapidTrigger = 1;
constexpr int kNewlyCalibrated = 2;
constexpr int kCalibrated = 1;

// The fallback covers both an unset lookup and a lookup that has no text for the key.
QString message(const keys::MessageLookup& lookup, const char* key, const char* fallback) {
    if (lookup)
        if (auto text = lookup(QString::fromLatin1(key)))
            return *text;
    return QString::fromLatin1(fallback);
}
} // namespace

// Printing three fixed decimals first guarantees a decimal point, so stripping zeros cannot eat
// into the whole part: 10.0 becomes "10.000", then "10.", then "10".
QString travelText(double mm) {
    QString text = QString::number(std::round(mm * 1000.0) / 1000.0, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The order of the tests decides: a raw value of 0 hides the bar even for status 2, while status 2
// fills it without needing the full travel.
std::optional<double> calibrationFill(const LiveKeyValues& live, int fullTravelUm) {
    if (live.adc == 0)
        return std::nullopt;
    if (live.status == kNewlyCalibrated)
        return 1.0;
    if (fullTravelUm <= 0)
        return std::nullopt;
    // The cast avoids integer division. 1700 of 3400 µm gives 0.5, and an overshoot of 3600 is
    // clamped to 1.0.
    return std::clamp(double(live.travelUm) / fullTravelUm, 0.0, 1.0);
}

// A status other than 1 or 2 counts as uncalibrated.
CapText calibrationStatusText(int status) {
    using Place = CapText::Place;
    if (status == kNewlyCalibrated)
        return {Place::TopCentre, QStringLiteral("新校准"), kNewlyCalibratedColour};
    if (status == kCalibrated)
        return {Place::TopCentre, QStringLiteral("已校准"), kCalibratedColour};
    return {Place::TopCentre, QStringLiteral("未校准"), kUncalibratedColour};
}

// A tab that matches no branch, or the calibration tab while not calibrating, yields an empty
// decoration.
CapDecoration performanceCapDecoration(const PerformanceCapInput& input) {
    using Place = CapText::Place;
    CapDecoration decoration;
    const TravelRecord& travel = input.travel;
    if (input.tab == QLatin1String(performancetab::kTrigger)) {
        if (travel.mode == kRapidTrigger) {
            decoration.texts = {
                {Place::TopRight, travelText(travel.rtFirstTouch), kTopValueColour},
                {Place::BottomLeft, travelText(travel.rtPress), kPressValueColour},
                {Place::BottomRight, travelText(travel.rtRelease), kReleaseValueColour}};
        } else {
            decoration.texts = {{Place::TopLeft, travelText(travel.normalPress), kTopValueColour}};
        }
    } else if (input.tab == QLatin1String(performancetab::kDeadZone)) {
        decoration.texts = {
            {Place::BottomLeft, travelText(travel.pressDeadStroke), kPressValueColour},
            {Place::BottomRight, travelText(travel.releaseDeadStroke), kReleaseValueColour}};
    } else if (input.tab == QLatin1String(performancetab::kAxis)) {
        if (input.keySwitch && !input.keySwitch->name.isEmpty())
            decoration.texts = {
                {Place::TopRight, input.keySwitch->name,
                 QColor(input.keySwitch->colour.isEmpty() ? QStringLiteral("#fff")
                                                          : input.keySwitch->colour)}};
    } else if (input.tab == QLatin1String(performancetab::kCalibration) && input.calibrating) {
        // The live status wins over the stored one, which serves until live values arrive.
        const int status = input.live ? input.live->status : travel.calibrate;
        decoration.texts.push_back(calibrationStatusText(status));
        if (input.live) {
            decoration.texts.push_back(
                {Place::BottomLeft, QString::number(input.live->adc), QColor(0xe6, 0xe6, 0xe6)});
            // Without a switch the full travel is passed as 0, so a bar then appears only for
            // status 2 with a nonzero raw value.
            decoration.fill =
                calibrationFill(*input.live, input.keySwitch ? input.keySwitch->fullTravelUm : 0);
        }
    }
    return decoration;
}

QString travelSummary(const std::optional<TravelRecord>& travel,
                      const keys::MessageLookup& lookup) {
    auto line = [&lookup](const char* key, const char* fallback, std::optional<double> value) {
        return message(lookup, key, fallback) + QStringLiteral(": ") +
               (value ? travelText(*value) : QStringLiteral("-")) + QStringLiteral("mm");
    };
    // Takes a pointer to member so that the check for a missing record stands in one place.
    auto value = [&travel](double TravelRecord::*field) {
        return travel ? std::optional((*travel).*field) : std::nullopt;
    };
    QStringList lines;
    // A missing record takes the other branch: it reads as first trigger mode with "-mm" as its
    // travel.
    if (travel && travel->mode == kRapidTrigger) {
        lines << message(lookup, "messages.rtMode", "Mode: Rapid Trigger")
              << line("messages.triggerTravel", "Trigger Travel",
                      value(&TravelRecord::rtFirstTouch))
              << line("messages.pressTravel", "Press Travel", value(&TravelRecord::rtPress))
              << line("messages.releaseTravel", "Release Travel", value(&TravelRecord::rtRelease));
    } else {
        lines << message(lookup, "messages.firstTriggerMode", "Mode: First Trigger")
              << line("messages.triggerTravel", "Trigger Travel",
                      value(&TravelRecord::normalPress));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace vantrel::ui
