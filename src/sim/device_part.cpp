/*
 * Answers three read-only queries by copying fields of the keyboard state into fixed byte
 * positions of an echoed request. The state is taken from the context on each request, so a run
 * mode or firmware version changed by another part shows in the next identity answer. Nothing is
 * stored or changed here, and the queries can come in any order. A sub-command outside the three
 * gets the plain echo.
 */
#include "sim/device_part.h"

#include "protocol/enums.h"
#include "sim/keyboard_context.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

constexpr int kProtocol = valueOf(enums::DeviceCommand::Protocol);
constexpr int kDeviceInfo = valueOf(enums::DeviceCommand::DeviceInfo);
constexpr int kDeviceFeature = valueOf(enums::DeviceCommand::DeviceFeature);

// Protocol version answer.
constexpr std::size_t kVersionOffset = 2; // main, sub, hardware, software

// Identity answer.
constexpr std::size_t kTypeOffset = 2;
constexpr std::size_t kSubTypeOffset = 3;
constexpr std::size_t kBoardIdOffset = 4; // big-endian
constexpr std::size_t kBoardIdBytes = 4;
constexpr std::size_t kAppVersionOffset = 8;
constexpr std::size_t kPcbVersionOffset = 12;
constexpr std::size_t kRunModeOffset = 16;
constexpr std::size_t kSnOffset = 17;
constexpr std::size_t kTimestampOffset = 29; // UTF-8, zero-padded

// Feature set answer: one byte of flags per group.
constexpr std::size_t kAxisTypeOffset = 2;
constexpr std::size_t kConnectionModeOffset = 3;
constexpr std::size_t kBasicFunctionsOffset = 4;
constexpr std::size_t kExtendedFunctionsOffset = 5;

// Copies a whole array without a bounds check: offset + N must stay within the frame.
template <std::size_t N>
void put(Frame& frame, std::size_t offset, const std::array<std::uint8_t, N>& bytes) {
    std::copy(bytes.begin(), bytes.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

Frame protocolAnswer(const Frame& request, const KeyboardState& state) {
    Frame answer = echoFrame(request);
    put(answer, kVersionOffset, state.model.protocolVersion);
    return answer;
}

Frame identityAnswer(const Frame& request, const KeyboardState& state) {
    const Identity& id = state.model.identity;
    Frame answer = echoFrame(request);
    answer[kTypeOffset] = id.type;
    answer[kSubTypeOffset] = id.subType;
    // The shift runs 24, 16, 8, 0, so board id 0x12345678 is sent as 12 34 56 78, unlike the
    // little-endian numbers of other answers.
    for (std::size_t i = 0; i < kBoardIdBytes; ++i) // most significant byte first
        answer[kBoardIdOffset + i] = lowByte(id.boardId >> (8 * (kBoardIdBytes - 1 - i)));
    put(answer, kAppVersionOffset, id.appVersion);
    put(answer, kPcbVersionOffset, id.pcbVersion);
    // Tells the host whether the application or the boot loader is answering.
    answer[kRunModeOffset] = state.runMode;
    put(answer, kSnOffset, id.sn);
    // A longer timestamp is cut to its field, and a shorter one keeps the zeros of echoFrame
    // behind it; a full field has no terminator.
    const std::size_t stampLength = std::min(id.timestamp.size(), kTimestampBytes);
    std::copy_n(id.timestamp.begin(), stampLength,
                answer.begin() + static_cast<std::ptrdiff_t>(kTimestampOffset));
    return answer;
}

Frame featureAnswer(const Frame& request, const KeyboardState& state) {
    const FeatureBytes& features = state.model.features;
    Frame answer = echoFrame(request);
    answer[kAxisTypeOffset] = features.axisType;
    answer[kConnectionModeOffset] = features.connectionMode;
    answer[kBasicFunctionsOffset] = features.basicFunctions;
    answer[kExtendedFunctionsOffset] = features.extendedFunctions;
    return answer;
}

} // namespace

int DevicePart::commandClass() const {
    return valueOf(enums::CommandClass::Device);
}

std::vector<Frame> DevicePart::handle(const Frame& request, KeyboardContext& ctx) {
    const KeyboardState& state = ctx.state();
    switch (request[1]) {
    case kProtocol:
        return {protocolAnswer(request, state)};
    case kDeviceInfo:
        return {identityAnswer(request, state)};
    case kDeviceFeature:
        return {featureAnswer(request, state)};
    default:
        return {echoFrame(request)};
    }
}

} // namespace vantrel::sim
