/*
 * Decides what a travel edit becomes, without touching any widget or stored state. The Changed
 * functions judge a value while the field is still in use and may refuse it, whereas the FieldLeft
 * functions force it into range and always yield one. Written values pass through roundedTravel,
 * the rounding sharedTravel and adaptiveStep also use, so compared and written numbers agree to a
 * thousandth.
 */
#include "ui/performance/travel_edit_rules.h"

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

double roundedTravel(double mm) {
    return std::round(mm * 1000.0) / 1000.0;
}

std::optional<double> sharedTravel(const std::vector<TravelRecord>& records,
                                   double TravelRecord::*field) {
    if (records.empty())
        return std::nullopt;
    // Comparing rounded values lets 1.2001 and 1.2004 count as the same 1.2.
    const double first = roundedTravel(records.front().*field);
    for (const TravelRecord& record : records)
        if (roundedTravel(record.*field) != first)
            return std::nullopt;
    return first;
}

double adaptiveStep(std::optional<double> value) {
    if (!value || *value == 0)
        return 0.1;
    const double v = std::fabs(roundedTravel(*value));
    if (v < 0.01)
        return 0.001;
    if (v < 0.1)
        return 0.01;
    // The number of decimals the value has, at most the three the keyboard keeps.
    const long thousandths = std::lround(v * 1000.0);
    // Whole numbers and one decimal step by tenths.
    if (thousandths % 100 == 0)
        return 0.1;
    // 1.25 gives 1250, which divides by 10 but not by 100, so it steps by 0.01.
    if (thousandths % 10 == 0)
        return 0.01;
    return 0.001;
}

TravelEdit triggerValueChanged(double value, const TriggerBounds& bounds) {
    if (value > bounds.upper)
        return {.shown = bounds.upper, .written = std::nullopt};
    // Must come before the raise to lowest, which would turn 0 into a written travel.
    if (value == 0)
        return {};
    const double accepted = roundedTravel(std::max(value, bounds.lowest));
    return {.shown = accepted, .written = accepted};
}

TravelEdit triggerFieldLeft(std::optional<double> value, const TriggerBounds& bounds) {
    double accepted = value.value_or(bounds.lowest);
    if (accepted < bounds.lowest)
        accepted = bounds.lowest;
    if (accepted > bounds.upper)
        accepted = bounds.upper;
    accepted = roundedTravel(accepted);
    return {.shown = accepted, .written = accepted};
}

TravelEdit deadZoneChanged(double value) {
    // A typed 1.4 stays in the field unwritten until the field is left, when deadZoneFieldLeft
    // makes it 1.
    if (value > kDeadZoneLargest)
        return {};
    const double accepted = roundedTravel(std::max(value, 0.0));
    return {.shown = accepted, .written = accepted};
}

TravelEdit deadZoneFieldLeft(std::optional<double> value) {
    const double accepted = roundedTravel(std::clamp(value.value_or(0.0), 0.0, kDeadZoneLargest));
    return {.shown = accepted, .written = accepted};
}

} // namespace vantrel::ui
