/*
 * Builds the three requests of the `Device` command class and turns their answers into plain
 * records. A request carries nothing but the class and the sub-command. Each decoder checks the
 * answer's length first and then reads fixed offsets from byte 2 on, so an offset constant and the
 * length constant of its answer have to change together. No state is kept between calls: a decoder
 * trusts its caller to pass the answer that belongs to it, because it does not look at bytes 0 and
 * 1.
 */
#include "protocol/device_protocol.h"

#include "protocol/enums.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace vantrel {

using enums::DeviceCommand;

namespace {

// Protocol version answer.
constexpr std::size_t kMainVersionOffset = 2;
constexpr std::size_t kSubVersionOffset = 3;
constexpr std::size_t kHardwareVersionOffset = 4;
constexpr std::size_t kSoftwareVersionOffset = 5;
constexpr std::size_t kProtocolAnswerLength = 6;

// Identity answer.
constexpr std::size_t kTypeOffset = 2;
constexpr std::size_t kSubTypeOffset = 3;
constexpr std::size_t kBoardIdOffset = 4; // big-endian, unlike the rest of the protocol
constexpr std::size_t kAppVersionOffset = 8;
constexpr std::size_t kPcbVersionOffset = 12;
constexpr std::size_t kVersionLength = 4;
constexpr std::size_t kRunModeOffset = 16;
constexpr std::size_t kSnOffset = 17;
constexpr std::size_t kSnLength = 12;
constexpr std::size_t kTimestampOffset = 29;
constexpr std::size_t kTimestampLength = 12;
// 29 + 12 = 41 bytes: the stamp is the last field, so this length covers every offset the identity
// decoder reads.
constexpr std::size_t kInfoAnswerLength = kTimestampOffset + kTimestampLength;

// Feature set answer: one byte per flag group, one bit per flag.
constexpr std::size_t kAxisTypeOffset = 2;
constexpr std::size_t kConnectionModeOffset = 3;
constexpr std::size_t kBasicFunctionsOffset = 4;
constexpr std::size_t kExtendedFunctionsOffset = 5;
constexpr std::size_t kFeatureAnswerLength = 6;

Frame deviceRequest(DeviceCommand command) {
    return buildFrame({valueOf(enums::CommandClass::Device), valueOf(command)});
}

// Bytes in decimal joined by `separator`: "1.0.12.3", "2-1-0-0".
std::string joinedDecimal(const Bytes& answer, std::size_t offset, std::size_t count,
                          std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += separator;
        // The byte is promoted to int, so 12 becomes "12" and not a control character. The caller
        // must have checked that offset + count lies within the answer.
        text += std::to_string(answer[offset + i]);
    }
    return text;
}

bool bit(std::uint8_t byte, int index) {
    return ((byte >> index) & 1) != 0;
}

// UTF-8 decoding that, like a browser's decoder, turns each malformed sequence into U+FFFD
// instead of failing, so the text stays valid wherever it goes later.
std::string decodeUtf8(const Bytes& bytes) {
    // U+FFFD itself, encoded as three UTF-8 bytes.
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        // Stays 0 for a byte that cannot start a sequence: a stray continuation byte, 0xC0, 0xC1,
        // or 0xF5 and above.
        std::size_t length = 0;
        // Only the second byte has a range that depends on the lead; later bytes are checked
        // against 0x80 to 0xBF.
        std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            secondLow = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            secondHigh = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            secondLow = lead == 0xF0 ? 0x90 : 0x80;  // no overlong forms
            secondHigh = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        }
        // Counts the bytes accepted so far, the lead included. The loop below stops at the first
        // byte that does not fit or at the end of the input, so a truncated sequence is never read
        // past the buffer.
        std::size_t valid = length == 0 ? 0 : 1;
        while (valid < length && i + valid < bytes.size()) {
            const std::uint8_t next = bytes[i + valid];
            const bool inRange =
                valid == 1 ? next >= secondLow && next <= secondHigh : next >= 0x80 && next <= 0xBF;
            if (!inRange)
                break;
            ++valid;
        }
        // E2 82 41 shows the malformed case: length is 3, 82 fits and 41 does not, so valid stops
        // at 2. One U+FFFD replaces E2 82, and the next round decodes 41 as "A".
        if (length != 0 && valid == length)
            text.append(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                        bytes.begin() + static_cast<std::ptrdiff_t>(i + length));
        else
            text += kReplacement;
        // Skips only what was accepted, so the byte that broke a sequence gets its own chance as a
        // lead. The minimum step of 1 keeps the loop moving when the lead itself was invalid.
        i += valid == 0 ? 1 : valid;
    }
    return text;
}

} // namespace

std::string ProtocolVersion::text() const {
    return std::to_string(mainVersion) + "." + std::to_string(subVersion) + "." +
           std::to_string(hardwareVersion) + "." + std::to_string(softwareVersion);
}

std::string DeviceIdentity::boardIdHex() const {
    // Eight digits and the terminating zero; a 32-bit value never needs more. 0x1A2B gives
    // "00001a2b".
    char text[9] = {};
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(boardId));
    return text;
}

bool isThreeModeDevice(const DeviceIdentity& identity) {
    // Compares raw codes, so a type or subtype without an enumerator simply gives false. Type 1
    // with subtype 1 passes; type 1 with subtype 4, the mechanical triple-mode board, does not.
    return identity.type == valueOf(enums::DeviceCategory::Keyboard) &&
           identity.subType == valueOf(enums::DeviceType::MagneticAxisTripleMode);
}

namespace deviceProtocol {

Frame getDeviceProtocol() {
    return deviceRequest(DeviceCommand::Protocol);
}
Frame getDeviceInfo() {
    return deviceRequest(DeviceCommand::DeviceInfo);
}
Frame getDeviceFeature() {
    return deviceRequest(DeviceCommand::DeviceFeature);
}

ProtocolVersion getDeviceProtocolData(const Bytes& answer) {
    requireLength(answer, kProtocolAnswerLength);
    ProtocolVersion version;
    version.mainVersion = answer[kMainVersionOffset];
    version.subVersion = answer[kSubVersionOffset];
    version.hardwareVersion = answer[kHardwareVersionOffset];
    version.softwareVersion = answer[kSoftwareVersionOffset];
    return version;
}

DeviceIdentity getDeviceInfoData(const Bytes& answer) {
    requireLength(answer, kInfoAnswerLength);
    DeviceIdentity identity;
    identity.type = answer[kTypeOffset];
    identity.subType = answer[kSubTypeOffset];
    // The bytes are handed over in reverse because fromLe32 takes the lowest byte first: 12 34 56
    // 78 on the wire becomes 0x12345678.
    identity.boardId = fromLe32(answer[kBoardIdOffset + 3], answer[kBoardIdOffset + 2],
                                answer[kBoardIdOffset + 1], answer[kBoardIdOffset]);
    identity.appVersion = joinedDecimal(answer, kAppVersionOffset, kVersionLength, ".");
    identity.pcbVersion = joinedDecimal(answer, kPcbVersionOffset, kVersionLength, "-");
    identity.runModeVersion = answer[kRunModeOffset];
    // With no separator the byte boundaries are lost: 1, 12 and 11, 2 both read "112". Use the
    // text as a whole, and expect 12 to 36 characters.
    identity.sn = joinedDecimal(answer, kSnOffset, kSnLength, "");
    // The stamp is padded with zero bytes, and zeros inside it are dropped too.
    Bytes stamp;
    // Filtering comes before decoding, so the decoded text holds no NUL characters. A stamp of
    // zeros only gives an empty string.
    for (std::size_t i = kTimestampOffset; i < kTimestampOffset + kTimestampLength; ++i)
        if (answer[i] != 0)
            stamp.push_back(answer[i]);
    identity.timestamp = decodeUtf8(stamp);
    return identity;
}

DeviceFeatureSet getDeviceFeatureData(const Bytes& answer) {
    requireLength(answer, kFeatureAnswerLength);
    const std::uint8_t axis = answer[kAxisTypeOffset];
    const std::uint8_t connection = answer[kConnectionModeOffset];
    const std::uint8_t basic = answer[kBasicFunctionsOffset];
    const std::uint8_t extended = answer[kExtendedFunctionsOffset];
    DeviceFeatureSet features;
    // Designated initializers must follow the declaration order in DeviceFeatureSet, while the bit
    // numbers follow the wire. An axis byte of 0x03 sets mechanical and magnetic; bits 5 to 7 are
    // ignored.
    features.axisType = {.mechanical = bit(axis, 0),
                         .magnetic = bit(axis, 1),
                         .optical = bit(axis, 2),
                         .inductive = bit(axis, 3),
                         .magnetic3D = bit(axis, 4)};
    features.connectionMode = {
        .usb = bit(connection, 0), .mode2_4G = bit(connection, 1), .ble = bit(connection, 2)};
    features.basicFunctions = {.rgbLighting = bit(basic, 0), .knob = bit(basic, 1)};
    features.extendedFunctions = {.smallScreen = bit(extended, 0),
                                  .fullScreen = bit(extended, 1),
                                  .hapticFeedback = bit(extended, 2),
                                  .voicePlayback = bit(extended, 3),
                                  .voiceRecognition = bit(extended, 4),
                                  .gamepad = bit(extended, 5),
                                  .dotMatrix = bit(extended, 6)};
    return features;
}

} // namespace deviceProtocol

} // namespace vantrel
