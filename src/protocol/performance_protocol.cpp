/*
 * Builds the requests that read or write one key's travel settings or read one row of live sensor
 * values, and decodes their answers. A builder checks the position, takes a zeroed frame stamped
 * with class and command, and fills in the rest at fixed offsets. Two tables pair offsets with
 * record members, and both the encoder and the decoder loop over them, so the two directions keep
 * one layout. Travels are millimetres in the records and whole micrometres in the frames. No state
 * is kept between calls, so the functions can be called in any order.
 */
#include "protocol/performance_protocol.h"

#include "protocol/answer_words.h"
#include "protocol/decimal.h"
#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/key_protocol.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace vantrel::performanceProtocol {

using enums::PerformanceCommand;

namespace {

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kCommandOffset = 1;
// GetPerformance and SetPerformance address a key; the answers repeat it but it is not read.
constexpr std::size_t kRowOffset = 2;
constexpr std::size_t kColumnOffset = 3;

// The travel record, bytes 4-26 of SetPerformance and of both answers.
constexpr std::size_t kModeOffset = 4;
constexpr std::size_t kAxisOffset = 19;
constexpr std::size_t kCalibrateOffset = 20;
// One past the last record byte: the final word starts at 25 and fills bytes 25 and 26, so an
// answer needs at least 27 bytes.
constexpr std::size_t kTravelRecordEnd = 27;

// AxisData: the kind at byte 2 and the row at byte 3, in the request and the answer; the answer
// then holds 30 words, column 0 first, up to the end of the frame.
constexpr std::size_t kAxisKindOffset = 2;
constexpr std::size_t kAxisRowOffset = 3;
constexpr std::size_t kAxisValuesOffset = 4;
constexpr std::size_t kAxisValueCount = 30;
// 4 + 30 x 2 = 64, an exclusive end that serves both as the required length and as the end of the
// copied range.
constexpr std::size_t kAxisDataEnd = kAxisValuesOffset + kAxisValueCount * 2;

constexpr int kMaxMode = 1; // 0 single trigger, 1 rapid trigger
constexpr int kMaxByte = 0xFF;
constexpr int kMaxWord = 0xFFFF;
constexpr long long kMicrometresPerMm = 1000;

// The millimetre fields of the record, each a 16-bit count of micrometres.
struct TravelField {
    std::size_t offset;
    double TravelRecord::*member;
    const char* name;
};
// Each entry takes two bytes, so the offsets rise by two and the last field (17 and 18) stops just
// before the axis byte at 19. Since `setPerformance` and `getPerformanceData` both walk this
// table, changing an offset here moves the field in requests and answers alike.
constexpr std::array<TravelField, 7> kTravelFields{{
    {5, &TravelRecord::normalPress, "normalPress"},
    {7, &TravelRecord::normalRelease, "normalRelease"},
    {9, &TravelRecord::rtFirstTouch, "rtFirstTouch"},
    {11, &TravelRecord::rtPress, "rtPress"},
    {13, &TravelRecord::rtRelease, "rtRelease"},
    {15, &TravelRecord::pressDeadStroke, "pressDeadStroke"},
    {17, &TravelRecord::releaseDeadStroke, "releaseDeadStroke"},
}};

// The switch fields of the web service's library, each a 16-bit word.
struct WordField {
    std::size_t offset;
    int TravelRecord::*member;
    const char* name;
};
// Unlike the travels above, these words are copied as plain integers with no unit conversion. They
// begin right after the calibration byte at 20.
constexpr std::array<WordField, 3> kWordFields{{
    {21, &TravelRecord::axisV2Id, "axisV2Id"},
    {23, &TravelRecord::axisRangeMax, "axisRangeMax"},
    {25, &TravelRecord::axisCoefficient, "axisCoefficient"},
}};

// Both ends are allowed. This has to run before a value is narrowed: an axis of 256 is refused
// here instead of being cut down to one byte.
void requireFits(int value, int max, const char* field) {
    if (value < 0 || value > max)
        throw Error(ErrorKind::BadInput, std::string(field) + " " + std::to_string(value) +
                                             " is outside 0 to " + std::to_string(max));
}

// Low byte first: 1234 (0x04D2) is stored as D2, then 04.
void putWord(Frame& frame, std::size_t offset, std::uint16_t value) {
    const auto bytes = toLe16(value);
    frame[offset] = bytes[0];
    frame[offset + 1] = bytes[1];
}

// The frame starts as all zeros, so any byte that a builder does not set goes out as zero.
Frame request(PerformanceCommand command) {
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::Performance));
    frame[kCommandOffset] = lowByte(valueOf(command));
    return frame;
}

// The position is checked before the row and column are reduced to single bytes, so a bad position
// throws and is never sent as some other key.
Frame keyRequest(PerformanceCommand command, int row, int col) {
    keyProtocol::requireKeyPosition(row, col);
    Frame frame = request(command);
    frame[kRowOffset] = lowByte(row);
    frame[kColumnOffset] = lowByte(col);
    return frame;
}

Frame axisDataRequest(enums::AxisDataKind kind, int row) {
    keyProtocol::requireKeyRow(row);
    Frame frame = request(PerformanceCommand::AxisData);
    frame[kAxisKindOffset] = lowByte(valueOf(kind));
    frame[kAxisRowOffset] = lowByte(row);
    return frame;
}

} // namespace

std::uint16_t toMicrometres(double millimetres, std::string_view field) {
    // NaN and the infinities are turned away before the decimal conversion, so the range test
    // below only deals with finite numbers.
    if (!std::isfinite(millimetres))
        throw Error(ErrorKind::BadInput, std::string(field) + ": travel is not a number");
    const Decimal mm = Decimal::fromDouble(millimetres);
    // Both sides are compared as decimals, and the limit itself is accepted: 65.535 mm passes and
    // becomes 65535, the largest value a 16-bit word holds.
    if (mm.isNegative() || mm > Decimal::fromDouble(kMaxTravelMm))
        throw Error(ErrorKind::BadInput, std::string(field) + ": travel " + mm.toString() +
                                             " mm is outside 0 to " +
                                             Decimal::fromDouble(kMaxTravelMm).toString() + " mm");
    const Decimal micrometres = decimalOp("multiply", mm, Decimal::fromInt(kMicrometresPerMm));
    // The range test above keeps the product within 0 to 65535, so the cast to 16 bits cannot
    // wrap.
    return static_cast<std::uint16_t>(micrometres.toInt());
}

double toMillimetres(std::uint16_t micrometres) {
    return decimalOp("divide", static_cast<double>(micrometres),
                     static_cast<double>(kMicrometresPerMm));
}

Frame getPerformance(int row, int col) {
    return keyRequest(PerformanceCommand::GetPerformance, row, col);
}

// Values are checked partly before and partly while the frame is filled. The frame is local, so a
// throw at any point discards it and the caller never receives a half-written record.
Frame setPerformance(int row, int col, const TravelRecord& record) {
    requireFits(record.mode, kMaxMode, "mode");
    requireFits(record.axis, kMaxByte, "axis");
    Frame frame = keyRequest(PerformanceCommand::SetPerformance, row, col);
    frame[kModeOffset] = lowByte(record.mode);
    for (const TravelField& field : kTravelFields)
        putWord(frame, field.offset, toMicrometres(record.*field.member, field.name));
    frame[kAxisOffset] = lowByte(record.axis);
    // The calibration status is the keyboard's to keep; a write never changes it.
    frame[kCalibrateOffset] = 0;
    for (const WordField& field : kWordFields) {
        // The check must come before the cast below, which would turn 65536 into 0 without any
        // error.
        requireFits(record.*field.member, kMaxWord, field.name);
        putWord(frame, field.offset, static_cast<std::uint16_t>(record.*field.member));
    }
    return frame;
}

// The four row reads differ only in the kind byte. `axisDataResult` decodes the answer to any of
// them and returns that kind, which tells the caller how to interpret the values.
Frame getADC(int row) {
    return axisDataRequest(enums::AxisDataKind::ADC, row);
}
Frame getRoute(int row) {
    return axisDataRequest(enums::AxisDataKind::Route, row);
}
Frame getCalibrationStatus(int row) {
    return axisDataRequest(enums::AxisDataKind::Calibrate, row);
}
Frame getKeyStatus(int row) {
    return axisDataRequest(enums::AxisDataKind::KeyStatus, row);
}

TravelRecord getPerformanceData(const Bytes& answer) {
    // This one check covers every read below, because no offset in either table reaches past byte
    // 26. Longer answers are accepted and their extra bytes ignored.
    requireLength(answer, kTravelRecordEnd);
    TravelRecord record;
    record.mode = answer[kModeOffset];
    for (const TravelField& field : kTravelFields)
        record.*field.member = toMillimetres(le16At(answer, field.offset));
    record.axis = answer[kAxisOffset];
    record.calibrate = answer[kCalibrateOffset];
    for (const WordField& field : kWordFields)
        record.*field.member = le16At(answer, field.offset);
    return record;
}

// The answer to a write has the same layout as the answer to a read. The calibration status it
// returns is therefore the one in the answer, not the 0 that the request carried.
TravelRecord setPerformanceData(const Bytes& answer) {
    return getPerformanceData(answer);
}

AxisDataRecord axisDataResult(const Bytes& answer) {
    // The length must be checked before the iterators are formed, since moving `begin()` past the
    // end of a shorter answer is undefined behaviour.
    requireLength(answer, kAxisDataEnd);
    const auto first = answer.begin() + static_cast<std::ptrdiff_t>(kAxisValuesOffset);
    const auto last = answer.begin() + static_cast<std::ptrdiff_t>(kAxisDataEnd);
    return {answer[kAxisKindOffset], answer[kAxisRowOffset], le16Words(Bytes(first, last))};
}

// Sensor answers must repeat kind and row as well as class and command, so an ADC answer for row 2
// is not taken as the answer for row 3. The travel commands get no rule here.
AnswerRules answerRules() {
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(PerformanceCommand::AxisData)),
         {},
         AnswerMatch::classAndCommand().andEchoing({kAxisKindOffset, kAxisRowOffset})},
    };
    return rules;
}

} // namespace vantrel::performanceProtocol
