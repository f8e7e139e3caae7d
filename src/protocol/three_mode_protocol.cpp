/*
 * Builds the requests for a wireless keyboard's connection, battery and sleep timers, and decodes
 * their answers. Requests share one zeroed header, to which only the sleep-time write adds fields.
 * Decoders check the length first and then read fixed offsets, and a separate lookup turns the
 * mode number into display text. Nothing is remembered between calls.
 */
#include "protocol/three_mode_protocol.h"

#include "protocol/answer_words.h"
#include "protocol/enums.h"
#include "protocol/error.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace vantrel::threeModeProtocol {

using enums::ThreeModeCommand;

namespace {

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kCommandOffset = 1;

// Basic information answer.
constexpr std::size_t kModeOffset = 2;
constexpr std::size_t kChargeOffset = 3;
constexpr std::size_t kBatteryOffset = 4;
constexpr std::size_t kBasicInfoLength = 5;

// Sleep times, in both the set request and the answers: two 32-bit little-endian minutes.
constexpr std::size_t kShallowOffset = 2;
constexpr std::size_t kDeepOffset = 6;
// Two bytes of class and command plus two four-byte times: shallow in bytes 2 to 5, deep in bytes
// 6 to 9.
constexpr std::size_t kSleepTimeLength = 10;

// Mode names by `ConnectionMode` value.
constexpr std::array<std::string_view, 5> kModeNames = {"USB", "2.4G", "蓝牙1", "蓝牙2", "蓝牙3"};
constexpr std::string_view kUnknownMode = "未知模式";

Frame header(ThreeModeCommand command) {
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::ThreeMode));
    frame[kCommandOffset] = lowByte(valueOf(command));
    return frame;
}

// Must run before an answer is indexed. It sets only a minimum, so longer answers pass.
void requireAnswer(const Bytes& answer, std::size_t needed) {
    if (answer.size() < needed)
        throw Error(ErrorKind::BadAnswer, kShortAnswer);
}

void putLe32(Frame& frame, std::size_t offset, std::uint32_t value) {
    const auto bytes = toLe32(value);
    std::copy(bytes.begin(), bytes.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

} // namespace

Frame getBasicInfo() {
    return header(ThreeModeCommand::GetBasicInfo);
}

ThreeModeInfo getBasicInfoData(const Bytes& answer) {
    requireAnswer(answer, kBasicInfoLength);
    // The three bytes are passed on without a range check, so a mode the program does not know can
    // reach the caller; `getModeName` has a text for that case.
    return ThreeModeInfo{answer[kModeOffset], answer[kChargeOffset], answer[kBatteryOffset]};
}

// The times are sent exactly as given, without being compared with each other. Ten minutes goes
// out as 0A 00 00 00.
Frame setSleepTime(std::uint32_t shallow, std::uint32_t deep) {
    Frame frame = header(ThreeModeCommand::SetSleepTime);
    putLe32(frame, kShallowOffset, shallow);
    putLe32(frame, kDeepOffset, deep);
    return frame;
}

Frame getSleepTime() {
    return header(ThreeModeCommand::GetSleepTime);
}

ThreeModeSleepTime getSleepTimeData(const Bytes& answer) {
    requireAnswer(answer, kSleepTimeLength);
    return ThreeModeSleepTime{le32At(answer, kShallowOffset), le32At(answer, kDeepOffset)};
}

std::string getModeName(int mode) {
    // Negative values are caught before the cast to an unsigned type. With five names, mode 4 is
    // the last that has one and mode 5 gives the unknown text.
    if (mode < 0 || static_cast<std::size_t>(mode) >= kModeNames.size())
        return std::string(kUnknownMode);
    return std::string(kModeNames[static_cast<std::size_t>(mode)]);
}

} // namespace vantrel::threeModeProtocol
