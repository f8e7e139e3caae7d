/*
 * Builds the requests for keyboard-wide settings and the shell colour, and decodes the answers to
 * them. Each request starts in header, which puts class, sub-command and mode into bytes 0 to 2 of
 * a zeroed frame; further values go in from byte 3. Decoders check the length before they index,
 * then read fixed offsets. They do not compare the class, sub-command or mode bytes, so an answer
 * must be paired with its request before it gets here. Nothing is kept between calls. A number out
 * of range throws BadInput before a frame is returned, and a short answer throws BadAnswer.
 */
#include "protocol/global_setting_protocol.h"

#include "protocol/decimal.h"
#include "protocol/enums.h"
#include "protocol/error.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

namespace vantrel::globalSettingProtocol {

using namespace enums;

namespace {

// Request and answer layout shared by the whole class.
constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kCommandOffset = 1;
constexpr std::size_t kModeOffset = 2;  // access mode, scope or switch of the request
constexpr std::size_t kValueOffset = 3; // the one-byte value of a request or an answer
constexpr std::size_t kListOffset = 4;  // first entry after an answer's count byte

// Queries that take no argument carry 0 in the mode byte.
constexpr int kQueryMode = 0;

// Mode bytes 3 and 4 of the profile message select the name instead of the slot.
constexpr int kConfigNameGetMode = 3;
constexpr int kConfigNameSetMode = 4;

// The default axis message sets with mode 0 and reads with mode 1.
constexpr int kDefaultAxisSetMode = 0;
constexpr int kDefaultAxisGetMode = 1;

// Profile names: a fixed field of 32 UTF-8 bytes.
constexpr std::size_t kNameOffset = 4;
// With its offset of 4 the field covers bytes 4 to 35, well inside a 64-byte frame.
constexpr std::size_t kNameSize = 32;

// Axis library answers list 16-bit ids; lighting area answers four bytes per area.
constexpr std::size_t kAxisIdSize = 2;
constexpr std::size_t kAreaRecordSize = 4;
constexpr std::size_t kAreaIndexOffset = 0;
constexpr std::size_t kAreaCountOffset = 1;
constexpr std::size_t kAreaRowsOffset = 2;
constexpr std::size_t kAreaColsOffset = 3;

// The sleep time is the one message of the class whose read and write modes are swapped.
constexpr int kSleepReadMode = 1;
constexpr int kSleepWriteMode = 0;
constexpr std::size_t kSleepTimeOffset = 3; // 16-bit minutes

constexpr std::size_t kMacroCountOffset = 3;
constexpr std::size_t kMacroNumberOffset = 4; // 16-bit total of actions

// Micrometres in a millimetre: the precision byte counts micrometres.
constexpr int kMicrometresPerMillimetre = 1000;

// The special lighting answer is an index into the possible LED counts under the space bar.
constexpr int kSpecialLightingCounts[] = {1, 3, 5};
constexpr int kDefaultSpecialLighting = 1;

// Class 10: the shell colour message and the keyboard's mode-switch notice.
constexpr int kShellColorCommand = 1;
constexpr std::size_t kRedOffset = 3;
constexpr std::size_t kGreenOffset = 4;
constexpr std::size_t kBlueOffset = 5;
constexpr std::size_t kShellColorEnd = 6; // written as 0 after the colour
constexpr std::size_t kNoticeModeOffset = 3;

constexpr int kByteMax = 0xFF;
constexpr int kWordMax = 0xFFFF;

// A byte as the keyboard's tools print it: "0x0F".
std::string hexByteLabel(int byte) {
    // The text takes 4 characters and a terminator; the mask holds it to two hex digits whatever
    // int is passed.
    char digits[8];
    std::snprintf(digits, sizeof digits, "0x%02X", static_cast<unsigned>(byte & kByteMax));
    return digits;
}

// Bytes from 3 on stay 0, so a builder sets only the fields its message uses.
Frame header(int commandClass, int subCommand, int mode) {
    Frame frame{};
    frame[kClassOffset] = lowByte(commandClass);
    frame[kCommandOffset] = lowByte(subCommand);
    frame[kModeOffset] = lowByte(mode);
    return frame;
}

Frame globalFrame(GlobalCommand command, int mode) {
    return header(valueOf(CommandClass::Global), valueOf(command), mode);
}

// Hands the value back so that the check can wrap the argument of lowByte, which would otherwise
// cut it silently: 256 would be sent as 0. Both ends of the range are allowed.
int requireInRange(int value, int max, std::string_view what) {
    if (value < 0 || value > max)
        throw Error(ErrorKind::BadInput, std::string(what) + " out of range 0-" +
                                             std::to_string(max) + ": " + std::to_string(value));
    return value;
}

// Read or write of one enumerated setting: the value byte is only set for a write.
template <NamedEnum E>
Frame accessFrame(GlobalCommand command, ListReadWrite mode, std::optional<E> value) {
    // The answer to a list request has a count in byte 3, which namedValue would misread as the
    // current setting.
    if (mode == ListReadWrite::ReadList)
        throw Error(ErrorKind::BadInput,
                    std::string(nameOf(command)) + ": the list has its own message");
    Frame frame = globalFrame(command, valueOf(mode));
    // A value passed along with a read is ignored. A write without one is refused, because the
    // zeroed byte 3 could not be told from a deliberate choice of 0.
    if (mode == ListReadWrite::Write) {
        if (!value)
            throw Error(ErrorKind::BadInput, std::string(nameOf(command)) + ": a write needs a " +
                                                 std::string(enumName<E>()));
        frame[kValueOffset] = lowByte(valueOf(*value));
    }
    return frame;
}

// Returns the raw byte beside the decoded member, so a byte the enumeration does not know is still
// available to the caller.
template <NamedEnum E> GlobalSettingValue<E> namedValue(const Bytes& answer) {
    requireLength(answer, kValueOffset + 1);
    const int value = answer[kValueOffset];
    return {fromValue<E>(value), value};
}

// A count byte followed by that many bytes, as listed.
std::vector<int> listedBytes(const Bytes& answer) {
    // Two checks are needed: the count byte must exist before it can be read, and only then is the
    // full length known. A count of 3 needs 7 bytes; a count of 0 needs 4 and gives an empty list.
    requireLength(answer, kValueOffset + 1);
    const std::size_t count = answer[kValueOffset];
    requireLength(answer, kListOffset + count);
    return std::vector<int>(answer.begin() + kListOffset, answer.begin() + kListOffset + count);
}

// The listed bytes as enumeration members.
template <NamedEnum E> GlobalMemberList<E> memberList(const Bytes& answer) {
    GlobalMemberList<E> members;
    // Bytes are not filtered, so position n in the result is the n-th byte the keyboard listed.
    for (const int byte : listedBytes(answer))
        members.push_back(fromValue<E>(byte));
    return members;
}

// In UTF-8 the bytes after a character's first one have 10 as their top two bits.
bool isContinuationByte(char byte) {
    return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80;
}

// The longest prefix of at most kNameSize bytes that does not split a character.
std::string_view fitName(std::string_view name) {
    if (name.size() <= kNameSize)
        return name;
    // name[end] is the first byte to be cut off. While it is a continuation byte the cut lies
    // inside a character, so it moves back to that character's first byte. With 31 ASCII bytes and
    // one 3-byte character, name[32] is a continuation and name[31] is not, so 31 bytes remain.
    // Input made only of continuation bytes ends up empty.
    std::size_t end = kNameSize;
    while (end > 0 && isContinuationByte(name[end]))
        --end;
    return name.substr(0, end);
}

// Decodes UTF-8 the way the keyboard's names were always shown: every ill-formed sequence
// becomes U+FFFD, so a damaged name still displays.
std::string decodeUtf8(const Bytes& bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            text += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        // Only the second byte of a sequence ever has a narrower range than 0x80 to 0xBF; the lead
        // byte decides it below.
        std::uint8_t secondLow = 0x80;
        std::uint8_t secondHigh = 0xBF;
        // Leads 0xC0 and 0xC1 could only start overlong forms, so they fall through to the last
        // branch, as do stray continuation bytes and anything above 0xF4.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            secondLow = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            secondHigh = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            secondLow = lead == 0xF0 ? 0x90 : 0x80;
            secondHigh = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        } else {
            text += kReplacement;
            ++i;
            continue;
        }
        // Stops at the first byte that does not fit, or at the end of the input. For E2 82 41 the
        // byte 41 fails, so E2 82 becomes one U+FFFD and decoding resumes at 41, giving "A".
        std::size_t end = i + 1;
        bool complete = true;
        for (std::size_t k = 1; k < length; ++k, ++end) {
            const std::uint8_t low = k == 1 ? secondLow : 0x80;
            const std::uint8_t high = k == 1 ? secondHigh : 0xBF;
            if (end >= bytes.size() || bytes[end] < low || bytes[end] > high) {
                complete = false;
                break;
            }
        }
        if (complete)
            text.append(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                        bytes.begin() + static_cast<std::ptrdiff_t>(end));
        else
            text += kReplacement; // the byte that broke the sequence starts the next one
        // At least i + 1 in either case, so the loop moves forward even on damaged input.
        i = end;
    }
    return text;
}

} // namespace

// The scope travels in the mode byte of the request, while GFSRestoreData reads it from byte 3 of
// the answer. Parameter save and calibration are laid out the same way.
Frame GFSRestore(RestoreScope scope) {
    return globalFrame(GlobalCommand::ResetFactory, valueOf(scope));
}

GlobalSettingValue<RestoreScope> GFSRestoreData(const Bytes& answer) {
    return namedValue<RestoreScope>(answer);
}

Frame GFSParamSave(SaveScope scope) {
    return globalFrame(GlobalCommand::SaveParam, valueOf(scope));
}

GlobalSettingValue<SaveScope> GFSParamSaveData(const Bytes& answer) {
    return namedValue<SaveScope>(answer);
}

Frame getSystemTypeList() {
    return globalFrame(GlobalCommand::SystemSetting, valueOf(ListReadWrite::ReadList));
}

GlobalMemberList<SystemType> getSystemTypeListData(const Bytes& answer) {
    return memberList<SystemType>(answer);
}

Frame GFSSystemSetting(ListReadWrite mode, std::optional<SystemType> type) {
    return accessFrame(GlobalCommand::SystemSetting, mode, type);
}

GlobalSettingValue<SystemType> GFSSystemSettingData(const Bytes& answer) {
    return namedValue<SystemType>(answer);
}

Frame GFSRateOfReturnList() {
    return globalFrame(GlobalCommand::ReportRateSetting, valueOf(ListReadWrite::ReadList));
}

GlobalMemberList<ReportRateCode> GFSRateOfReturnListData(const Bytes& answer) {
    return memberList<ReportRateCode>(answer);
}

// Keeps the bytes undecoded for reportRateOptions. The code of a chosen option can then go to
// GFSRateOfReturnCode, which lets a rate without an enumeration member be written too.
std::vector<int> GFSRateOfReturnCodes(const Bytes& answer) {
    return listedBytes(answer);
}

std::vector<ReportRateOption> reportRateOptions(const std::vector<int>& codes) {
    std::vector<ReportRateOption> options;
    options.reserve(codes.size());
    for (const int code : codes) {
        ReportRateOption option;
        // Left empty for a byte without a member; the label then falls back to the hex form.
        option.key = fromValue<ReportRateCode>(code);
        option.label = option.key ? std::string(nameOf(*option.key).substr(1)) // "R1KHz": "1KHz"
                                  : hexByteLabel(code);
        // Taken before the push, so it is the option's own position: 0 for the first. The byte to
        // send is in code, not here.
        option.value = static_cast<int>(options.size());
        option.code = code;
        options.push_back(std::move(option));
    }
    return options;
}

Frame GFSRateOfReturn(ListReadWrite mode, std::optional<ReportRateCode> rate) {
    return accessFrame(GlobalCommand::ReportRateSetting, mode, rate);
}

// Goes around accessFrame, which accepts only enumeration members; the range check takes over that
// guard.
Frame GFSRateOfReturnCode(int code) {
    Frame frame = globalFrame(GlobalCommand::ReportRateSetting, valueOf(ListReadWrite::Write));
    frame[kValueOffset] = lowByte(requireInRange(code, kByteMax, "report rate"));
    return frame;
}

GlobalSettingValue<ReportRateCode> GFSRateOfReturnData(const Bytes& answer) {
    return namedValue<ReportRateCode>(answer);
}

Frame setDefaultAxis(int axis) {
    Frame frame = globalFrame(GlobalCommand::ModifyDefaultAxis, kDefaultAxisSetMode);
    frame[kValueOffset] = lowByte(requireInRange(axis, kByteMax, "default axis"));
    return frame;
}

Frame getDefaultAxis() {
    return globalFrame(GlobalCommand::ModifyDefaultAxis, kDefaultAxisGetMode);
}

// The list, the current slot and the profile names share one sub-command, and the mode byte alone
// tells these messages apart.
Frame getConfigList() {
    return globalFrame(GlobalCommand::ConfigSwitch, valueOf(ListReadWrite::ReadList));
}

GlobalMemberList<ConfigSlot> getConfigListData(const Bytes& answer) {
    // Only the count is listed: slot i is simply the i-th slot.
    requireLength(answer, kValueOffset + 1);
    const int count = answer[kValueOffset];
    GlobalMemberList<ConfigSlot> slots;
    slots.reserve(static_cast<std::size_t>(count));
    // A count of 3 gives slots 0, 1 and 2; a count of 0 gives an empty list.
    for (int slot = 0; slot < count; ++slot)
        slots.push_back(fromValue<ConfigSlot>(slot));
    return slots;
}

Frame GFSConfigSwitch(ListReadWrite mode, std::optional<ConfigSlot> slot) {
    return accessFrame(GlobalCommand::ConfigSwitch, mode, slot);
}

GlobalSettingValue<ConfigSlot> GFSConfigSwitchData(const Bytes& answer) {
    return namedValue<ConfigSlot>(answer);
}

// The slot goes into byte 3, directly before the name field.
Frame getConfigName(ConfigSlot slot) {
    Frame frame = globalFrame(GlobalCommand::ConfigSwitch, kConfigNameGetMode);
    frame[kValueOffset] = lowByte(valueOf(slot));
    return frame;
}

std::string getConfigNameData(const Bytes& answer) {
    // The whole field must be present, 36 bytes in all, even when the name is short.
    requireLength(answer, kNameOffset + kNameSize);
    // The field is zero-padded and the keyboard may leave zeros inside a name: drop them all.
    Bytes name;
    // Zeros go before decoding because decodeUtf8 would keep them as characters, and one inside a
    // multi-byte sequence would break it. The bytes 41 00 42 read as "AB".
    for (std::size_t i = kNameOffset; i < kNameOffset + kNameSize; ++i)
        if (answer[i] != 0)
            name.push_back(answer[i]);
    return decodeUtf8(name);
}

Frame setConfigName(ConfigSlot slot, std::string_view name) {
    Frame frame = globalFrame(GlobalCommand::ConfigSwitch, kConfigNameSetMode);
    frame[kValueOffset] = lowByte(valueOf(slot));
    // The loop below relies on this limit to stay within the field. Bytes after a shorter name
    // keep the 0 from header as padding, while a name of exactly 32 bytes has no terminator.
    const std::string_view fitted = fitName(name);
    for (std::size_t i = 0; i < fitted.size(); ++i)
        frame[kNameOffset + i] = static_cast<std::uint8_t>(fitted[i]);
    return frame;
}

Frame GFSCalibration(CalibrationSwitch calibrationSwitch) {
    return globalFrame(GlobalCommand::CalibrationSetting, valueOf(calibrationSwitch));
}

GlobalSettingValue<CalibrationSwitch> GFSCalibrationData(const Bytes& answer) {
    return namedValue<CalibrationSwitch>(answer);
}

Frame getAxisList(AxisLibraryScope scope) {
    return globalFrame(GlobalCommand::AxisLibraryQuery, valueOf(scope));
}

AxisLibrary getAxisListData(const Bytes& answer) {
    requireLength(answer, kValueOffset + 1);
    AxisLibrary library;
    library.total = answer[kValueOffset];
    const std::size_t count = static_cast<std::size_t>(library.total);
    // A count of 3 needs 4 + 3 * 2 = 10 bytes. An answer that claims more ids than it holds throws
    // instead of giving a partial list.
    requireLength(answer, kListOffset + count * kAxisIdSize);
    for (std::size_t i = 0; i < count; ++i) {
        // Ids are stored low byte first; the one at i = 2 is in bytes 8 and 9.
        const std::size_t at = kListOffset + i * kAxisIdSize;
        library.list.push_back(fromLe16(answer[at], answer[at + 1]));
    }
    return library;
}

Frame getLightingArea() {
    return globalFrame(GlobalCommand::EffectAreaQuery, kQueryMode);
}

LightingAreas getLightingAreaData(const Bytes& answer) {
    requireLength(answer, kValueOffset + 1);
    LightingAreas result;
    result.total = answer[kValueOffset];
    const std::size_t count = static_cast<std::size_t>(result.total);
    requireLength(answer, kListOffset + count * kAreaRecordSize);
    for (std::size_t i = 0; i < count; ++i) {
        // Records follow each other without gaps: area 1 starts at byte 8, with its index in 8,
        // count in 9, rows in 10 and columns in 11.
        const std::size_t at = kListOffset + i * kAreaRecordSize;
        LightingAreaInfo area;
        area.index = answer[at + kAreaIndexOffset];
        area.count = answer[at + kAreaCountOffset];
        area.rows = answer[at + kAreaRowsOffset];
        area.cols = answer[at + kAreaColsOffset];
        result.areas.push_back(area);
    }
    return result;
}

Frame getDoubleLighting() {
    return globalFrame(GlobalCommand::DoubleLightingQuery, kQueryMode);
}

int getDoubleLightingData(const Bytes& answer) {
    requireLength(answer, kValueOffset + 1);
    return answer[kValueOffset];
}

Frame getSpecialLighting() {
    return globalFrame(GlobalCommand::SpecialLightingQuery, kQueryMode);
}

int getSpecialLightingData(const Bytes& answer) {
    requireLength(answer, kValueOffset + 1);
    const std::size_t index = answer[kValueOffset];
    // Index 0, 1 or 2 gives 1, 3 or 5. The bound keeps a larger byte from reading past the table,
    // so 7 gives the default of 1.
    if (index < std::size(kSpecialLightingCounts))
        return kSpecialLightingCounts[index];
    return kDefaultSpecialLighting;
}

Frame getLightingSleepTime() {
    return globalFrame(GlobalCommand::SleepTimeQuery, kSleepReadMode);
}

// Uses the same sub-command as the read; only the mode byte makes it a write.
Frame setLightingSleepTime(int minutes) {
    Frame frame = globalFrame(GlobalCommand::SleepTimeQuery, kSleepWriteMode);
    // The range check must come before the cast, which would turn 65536 into 0. For 300 minutes,
    // 0x012C, byte 3 becomes 0x2C and byte 4 becomes 0x01.
    const auto time = toLe16(static_cast<std::uint16_t>(
        requireInRange(minutes, kWordMax, "lighting sleep time (minutes)")));
    frame[kSleepTimeOffset] = time[0];
    frame[kSleepTimeOffset + 1] = time[1];
    return frame;
}

int getLightingSleepTimeData(const Bytes& answer) {
    requireLength(answer, kSleepTimeOffset + 2);
    return fromLe16(answer[kSleepTimeOffset], answer[kSleepTimeOffset + 1]);
}

Frame getMacroSpaceInfo() {
    return globalFrame(GlobalCommand::MacroSpaceInfoQuery, kQueryMode);
}

MacroSpaceInfo getMacroSpaceInfoData(const Bytes& answer) {
    // The total of actions is the last field, in bytes 4 and 5, so 6 bytes also cover the macro
    // count in byte 3.
    requireLength(answer, kMacroNumberOffset + 2);
    MacroSpaceInfo info;
    info.macroCount = answer[kMacroCountOffset];
    info.macroNumber = fromLe16(answer[kMacroNumberOffset], answer[kMacroNumberOffset + 1]);
    return info;
}

Frame getRtPrecision() {
    return globalFrame(GlobalCommand::RtPrecisionQuery, kQueryMode);
}

RtPrecision getRtPrecisionData(const Bytes& answer) {
    requireLength(answer, kValueOffset + 1);
    // Converts micrometres to millimetres: a byte of 10 stands for 0.01 mm.
    return {decimalOp("divide", answer[kValueOffset], kMicrometresPerMillimetre)};
}

// Calls header directly, since globalFrame would fill in the Global class; the mode byte still
// uses the ListReadWrite values.
Frame getDeviceShellColor() {
    return header(enums::kShellColorClass, kShellColorCommand, valueOf(ListReadWrite::Read));
}

Frame setDeviceShellColor(const ShellColor& color) {
    Frame frame =
        header(enums::kShellColorClass, kShellColorCommand, valueOf(ListReadWrite::Write));
    // Each channel is checked on its own so that the error names the one at fault. Without the
    // check 300 would be sent as 44.
    frame[kRedOffset] = lowByte(requireInRange(color.R, kByteMax, "shell colour red"));
    frame[kGreenOffset] = lowByte(requireInRange(color.G, kByteMax, "shell colour green"));
    frame[kBlueOffset] = lowByte(requireInRange(color.B, kByteMax, "shell colour blue"));
    frame[kShellColorEnd] = 0;
    return frame;
}

ShellColor getDeviceShellColorData(const Bytes& answer) {
    // Blue is the last byte read, so 6 bytes are enough and the byte after the colour may be
    // absent.
    requireLength(answer, kBlueOffset + 1);
    return {answer[kRedOffset], answer[kGreenOffset], answer[kBlueOffset]};
}

// A report sent unprompted has the slot in byte 3 just like the answer to a read, so both share
// one decoder.
GlobalSettingValue<ConfigSlot> switchConfigData(const Bytes& report) {
    return GFSConfigSwitchData(report);
}

CustomCommandNotice customCommandData(const Bytes& report) {
    requireLength(report, kNoticeModeOffset + 1);
    return {report[kNoticeModeOffset]};
}

AnswerRules answerRules() {
    // Static storage keeps the table alive after the return, for a result that only refers to it.
    // Each rule names a sub-command and a mode, so just the two writes are matched by arrival; the
    // name read with mode 3 and the axis read with mode 1 are not listed.
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(GlobalCommand::ConfigSwitch)), lowByte(kConfigNameSetMode),
         AnswerMatch::byArrival()},
        {lowByte(valueOf(GlobalCommand::ModifyDefaultAxis)), lowByte(kDefaultAxisSetMode),
         AnswerMatch::byArrival()},
    };
    return rules;
}

} // namespace vantrel::globalSettingProtocol
