/*
 * Answers requests about key travel from two sources: the current profile's travel records, which
 * hold the settings, and the sensor board, which holds live readings and calibration statuses. The
 * handler picks a helper by the command byte, and each request gets exactly one frame back. A
 * write goes straight into the stored record, so later key status rows already use the new
 * actuation point. Requests that name a position or kind outside the known range are echoed and
 * change nothing.
 */
#include "sim/performance_part.h"

#include "protocol/enums.h"
#include "protocol/performance_protocol.h"
#include "sim/answer_frames.h"
#include "sim/keyboard_context.h"

namespace vantrel::sim {

namespace {

constexpr int kGetPerformance = valueOf(enums::PerformanceCommand::GetPerformance);
constexpr int kSetPerformance = valueOf(enums::PerformanceCommand::SetPerformance);
constexpr int kAxisData = valueOf(enums::PerformanceCommand::AxisData);

constexpr int kAdc = valueOf(enums::AxisDataKind::ADC);
constexpr int kRoute = valueOf(enums::AxisDataKind::Route);
constexpr int kCalibrate = valueOf(enums::AxisDataKind::Calibrate);
constexpr int kKeyStatus = valueOf(enums::AxisDataKind::KeyStatus);

constexpr int kScopeAll = valueOf(enums::RestoreScope::All);
constexpr int kScopeCalibration = valueOf(enums::RestoreScope::Calibration);
constexpr int kScopePerformance = valueOf(enums::RestoreScope::Performance);
constexpr int kScopeAxis = valueOf(enums::RestoreScope::Axis);

// Travel messages: the key at bytes 2-3, the status byte inside the record.
constexpr std::size_t kRowOffset = 2;
constexpr std::size_t kColumnOffset = 3;
constexpr std::size_t kCalibrateOffset = 20;
constexpr int kMaxMode = 1;

// AxisData: kind and row in bytes 2-3, echoed in the answer, then 30 words of which columns 0-20
// are keys.
constexpr std::size_t kAxisKindOffset = 2;
constexpr std::size_t kAxisRowOffset = 3;
constexpr std::size_t kAxisHeaderBytes = 4;
constexpr std::size_t kAxisValuesOffset = 4;
constexpr std::size_t kAxisValueCount = 30;

// Key status word: set while the key is past its actuation point.
constexpr std::uint16_t kKeyDown = 1;
constexpr double kMicrometresPerMm = 1000.0;

bool validPosition(int row, int col) {
    return row >= 0 && row < kKeyGridRows && col >= 0 && col < kKeyGridColumns;
}

// Returns a reference into the profile store, so assigning to it changes the stored profile. The
// slot is looked up on each call, so a switch of profile takes effect with the next request.
TravelRecord& currentTravel(KeyboardState& state, int row, int col) {
    return state.profiles.profile(state.profileSlot).travel[row][col];
}

// Answer of GetPerformance and SetPerformance: the record as stored, with the key's status.
Frame travelAnswer(const Frame& request, KeyboardState& state) {
    const int row = request[kRowOffset];
    const int col = request[kColumnOffset];
    // This check must come before the lookup below, which indexes the grid without a bounds check
    // of its own.
    if (!validPosition(row, col))
        return echoFrame(request);
    TravelRecord& stored = currentTravel(state, row, col);
    if (request[1] == kSetPerformance) {
        const TravelRecord written = performanceProtocol::setPerformanceData(toBytes(request));
        // A record the firmware cannot hold is refused: the answer shows the one kept.
        if (written.mode <= kMaxMode)
            stored = written;
    }
    // Built from the stored record for reads and writes alike, so a program learns that its write
    // was refused by finding the old values here.
    Frame answer = answerTo(request, performanceProtocol::setPerformance(row, col, stored));
    // Set after the record is encoded, because the calibration status comes from the sensor board
    // and a status byte sent by the program must not be reported back.
    answer[kCalibrateOffset] = static_cast<std::uint8_t>(state.sensors.status(row, col));
    return answer;
}

// Mode 0 compares with the normal press point, the other mode with the first touch of rapid
// trigger. Records hold millimetres and the board micrometres, so a press point of 1.5 becomes
// 1500: a travel of 1000 is not past it, 2000 is.
bool pastActuation(KeyboardState& state, int row, int col) {
    const TravelRecord& record = currentTravel(state, row, col);
    const double actuationMm = record.mode == 0 ? record.normalPress : record.rtFirstTouch;
    const std::uint16_t travel = state.sensors.travel(row, col);
    // The first test keeps a key at rest from counting as pressed when its actuation point is 0.
    return travel > 0 && travel >= actuationMm * kMicrometresPerMm;
}

std::uint16_t axisValue(KeyboardState& state, int kind, int row, int col) {
    const SensorBoard& sensors = state.sensors;
    switch (kind) {
    case kAdc:
        return sensors.adc(row, col);
    case kRoute:
        return sensors.travel(row, col);
    case kCalibrate:
        return static_cast<std::uint16_t>(sensors.status(row, col));
    // Kinds above kKeyStatus never get here, since axisData echoes them. Key status is worked out
    // on each request from travel and settings, not stored.
    default:
        return pastActuation(state, row, col) ? kKeyDown : 0;
    }
}

Frame axisData(const Frame& request, KeyboardState& state) {
    const int kind = request[kAxisKindOffset];
    const int row = request[kAxisRowOffset];
    if (kind > kKeyStatus || row >= kKeyGridRows)
        return echoFrame(request);
    // Starts as zeros because the grid has fewer columns than the answer has words; the words
    // after the last column stay 0.
    std::vector<std::uint16_t> values(kAxisValueCount, 0);
    for (int col = 0; col < kKeyGridColumns; ++col)
        values[col] = axisValue(state, kind, row, col);
    Frame answer = echoHeader(request, kAxisHeaderBytes);
    putWords(answer, kAxisValuesOffset, values);
    return answer;
}

} // namespace

// The listener is stored under this part's command class, so registering again for that class
// replaces it. It captures the state by reference and not the part, so it does not depend on the
// part's lifetime.
PerformancePart::PerformancePart(KeyboardState& state) {
    state.resetListeners[commandClass()] = [&state](int scope) {
        if (scope == kScopeAll || scope == kScopePerformance)
            state.profiles.resetTravel();
        // Scope All needs no call here: resetTravel replaces whole records, switch fields
        // included.
        if (scope == kScopeAxis)
            state.profiles.resetAxes();
        // This also ends a calibration that is still running.
        if (scope == kScopeAll || scope == kScopeCalibration)
            state.sensors.resetCalibration();
    };
}

int PerformancePart::commandClass() const {
    return valueOf(enums::CommandClass::Performance);
}

std::vector<Frame> PerformancePart::handle(const Frame& request, KeyboardContext& ctx) {
    KeyboardState& state = ctx.state();
    switch (request[1]) {
    case kGetPerformance:
    case kSetPerformance:
        return {travelAnswer(request, state)};
    case kAxisData:
        return {axisData(request, state)};
    default:
        return {echoFrame(request)};
    }
}

} // namespace vantrel::sim
