#pragma once

// What the travel editors do with a value: the step of a number field, and what a moved slider,
// a typed value or a left field becomes (what the field shows and what is written). Pure rules,
// so that the page's widgets only carry them out.

#include "protocol/performance_records.h"

#include <optional>
#include <vector>

namespace vantrel::ui {

// The smallest travel the trigger editors accept (mm).
inline constexpr double kSmallestTravel = 0.001;

// The step of a number field (and of a dead-zone slider) from its current value: 0.1 when empty
// or 0, 0.001 below 0.01, 0.01 below 0.1, 0.1 for a whole number, otherwise one unit of the last
// decimal the value has (0.25 → 0.01, 1.234 → 0.001).
double adaptiveStep(std::optional<double> value);

// What an edit leads to: the value the field shows from now on (none: unchanged) and the value
// written to the selected keys (none: nothing is written).
struct TravelEdit {
    std::optional<double> shown;
    std::optional<double> written;
    bool operator==(const TravelEdit&) const = default;
};

// The bounds of a trigger travel field: values below `lowest` are raised to it (0.001 for the
// actuation travel, the travel precision for the rapid-trigger values), `upper` is the largest
// full travel of the selected keys' switches.
struct TriggerBounds {
    double lowest = kSmallestTravel;
    double upper = 0;
    bool operator==(const TriggerBounds&) const = default;
};

// A trigger slider released or a trigger number field changed: above the upper bound the field
// shows the bound and nothing is written; 0 does nothing; otherwise the value (raised to
// `lowest`) is shown and written.
TravelEdit triggerValueChanged(double value, const TriggerBounds& bounds);
// A trigger number field left: empty or below `lowest` becomes `lowest`, above the upper bound
// becomes the bound; shown and written.
TravelEdit triggerFieldLeft(std::optional<double> value, const TriggerBounds& bounds);

// The dead zones run from 0 to 1 mm.
inline constexpr double kDeadZoneLargest = 1.0;
// A dead-zone slider released or number field changed: above 1 mm nothing happens; a negative
// value counts as 0; shown and written.
TravelEdit deadZoneChanged(double value);
// A dead-zone field left: empty or negative becomes 0, above 1 mm becomes 1; shown and written.
TravelEdit deadZoneFieldLeft(std::optional<double> value);

// A travel in mm rounded to the three decimals the keyboard keeps.
double roundedTravel(double mm);

// The value of `field` every record holds (rounded as shown), or none when they differ or
// there are none.
std::optional<double> sharedTravel(const std::vector<TravelRecord>& records,
                                   double TravelRecord::*field);

} // namespace vantrel::ui
