#pragma once

#include <cstdint>
#include <vector>

namespace vantrel {

// One key's travel settings as GetPerformance and SetPerformance carry them. Travels are in
// millimetres with at most three decimals; the keyboard holds micrometres.
struct TravelRecord {
    int mode = 0;                 // 0 single trigger, 1 rapid trigger
    double normalPress = 0;       // actuation travel in single-trigger mode
    double normalRelease = 0;     // reset travel in single-trigger mode (carried, not edited)
    double rtFirstTouch = 0;      // first actuation travel in rapid-trigger mode
    double rtPress = 0;           // further travel down that actuates again
    double rtRelease = 0;         // travel up that resets
    double pressDeadStroke = 0;   // top dead zone
    double releaseDeadStroke = 0; // bottom dead zone
    int axis = 0;                 // switch as an index into the keyboard's own axis library
    int calibrate = 0;            // 0 uncalibrated, 1 calibrated, 2 newly calibrated; read only
    int axisV2Id = 0;             // switch id of the web service's library, 0 when absent
    int axisRangeMax = 0;         // full travel of that switch in micrometres, 0 when absent
    int axisCoefficient = 0;      // the switch's coefficient, passed through, 0 when absent

    bool operator==(const TravelRecord&) const = default;
};

// One row of live sensor values (answer of an AxisData read).
struct AxisDataRecord {
    int kind = 0; // AxisDataKind: ADC 0, Route 1, Calibrate 2, KeyStatus 3
    int row = 0;
    // 30 values, column 0 first; only columns 0-20 are keys. ADC: raw sensor reading; Route:
    // travel in micrometres; Calibrate: status 0, 1 or 2; KeyStatus: a status word.
    std::vector<std::uint16_t> values;

    bool operator==(const AxisDataRecord&) const = default;
};

} // namespace vantrel
