#pragma once

// The bounds of the travel editor, shared by the window and `vantrelctl perf set`.

#include "features/performance/switch_library.h"
#include "protocol/performance_records.h"

#include <vector>

namespace vantrel {

// The upper bound with no key selected, and what a key whose switch is unknown counts as.
inline constexpr double kDefaultTravelUpperBound = 3.3;
inline constexpr double kUnknownSwitchTravel = 3.4;
// The smallest travel when the keyboard reports a precision of 0.
inline constexpr double kSmallestTravel = 0.001;
// Both dead zones run from 0 to 1 mm.
inline constexpr double kDeadZoneUpperBound = 1.0;

// The lower bound of every trigger travel: the keyboard's precision in mm, 0.001 when it is 0.
double travelLowerBound(double rtPrecisionMm);
// The upper bound of every trigger travel for the selected keys: 3.3 with none selected, else
// the largest drive range among their switches (the offered switch whose axisIndex is the key's
// `axis`), where an unknown switch counts 3.4 and one without a drive range 0; all 0 gives 3.3.
double travelUpperBound(const SwitchLibrary& library,
                        const std::vector<TravelRecord>& selectedKeys);

} // namespace vantrel
