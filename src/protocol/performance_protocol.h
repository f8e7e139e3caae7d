#pragma once

#include "protocol/answer_match.h"
#include "protocol/frame.h"
#include "protocol/performance_records.h"

#include <cstdint>
#include <string_view>

// Messages of command class Performance (4): one key's travel record, and the live sensor rows
// read while calibrating.
namespace vantrel::performanceProtocol {

// The largest travel the keyboard can hold: 65535 micrometres.
inline constexpr double kMaxTravelMm = 65.535;

// Millimetres to the keyboard's micrometres: mm x 1000 in exact decimals rounded half up to three
// places, then the fraction of a micrometre dropped (1.2345 mm is 1234 um). Throws Error, naming
// `field`, for a negative travel, one above 65.535 mm, or a value that is not a number.
std::uint16_t toMicrometres(double millimetres, std::string_view field = "travel");
// Micrometres from the keyboard to millimetres (value / 1000, three decimals).
double toMillimetres(std::uint16_t micrometres);

// Builders. Each throws Error when the position is off the key grid.
Frame getPerformance(int row, int col);
// Carries the whole record; `calibrate` is always written as 0 because the status belongs to the
// keyboard. Throws Error for a mode other than 0 or 1, a travel that does not fit, or an axis,
// switch id, full travel or coefficient that does not fit its byte or word.
Frame setPerformance(int row, int col, const TravelRecord& record);
// AxisData reads of one row: raw sensor values, travels, calibration statuses, key statuses.
Frame getADC(int row);
Frame getRoute(int row);
Frame getCalibrationStatus(int row);
Frame getKeyStatus(int row);

// Decoders. Each throws Error when the answer is too short to hold its fields.
TravelRecord getPerformanceData(const Bytes& answer);
TravelRecord setPerformanceData(const Bytes& answer);
// The answer of any of the four AxisData reads.
AxisDataRecord axisDataResult(const Bytes& answer);

// What the answers repeat besides class and sub-command: the kind and row of sensor data. Travel
// answers carry the record alone.
AnswerRules answerRules();

} // namespace vantrel::performanceProtocol
