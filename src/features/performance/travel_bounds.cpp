/*
 * Works out the lowest and highest travel that can be entered, from the keyboard's precision and
 * the selected keys' switches.
 */
#include "features/performance/travel_bounds.h"

#include <algorithm>

namespace vantrel {

double travelLowerBound(double rtPrecisionMm) {
    return rtPrecisionMm > 0 ? rtPrecisionMm : kSmallestTravel;
}

double travelUpperBound(const SwitchLibrary& library,
                        const std::vector<TravelRecord>& selectedKeys) {
    // Starting at 0 lets an empty selection and switches without ranges share one default.
    double largest = 0;
    for (const TravelRecord& key : selectedKeys) {
        const OfferedSwitch* sw = library.atIndex(key.axis);
        largest = std::max(largest, sw ? sw->driveRangeMm() : kUnknownSwitchTravel);
    }
    return largest > 0 ? largest : kDefaultTravelUpperBound;
}

} // namespace vantrel
