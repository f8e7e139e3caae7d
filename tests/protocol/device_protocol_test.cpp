/*
 * Checks the requests of the device command class and the decoding of its three answers: protocol
 * version, identity and feature bits. The decoding tests mostly build an answer with answerWith,
 * which fills the frame with zeros, so a test names only the bytes it cares about and expects the
 * rest to decode as zero. Offsets count from the start of the report, so the payload begins at 2,
 * after the class and sub-command.
 */
#include "protocol/device_protocol.h"
#include "protocol/error.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

using Field = std::pair<std::size_t, std::vector<std::uint8_t>>;

// A 64-byte answer with the given bytes placed at their offsets.
Bytes answerWith(std::uint8_t subCommand, const std::vector<Field>& fields) {
    Bytes answer(kFrameSize, 0);
    answer[0] = 1;
    answer[1] = subCommand;
    // Nothing checks the offsets: a field must end within the 64 bytes, and where two overlap the
    // later one wins.
    for (const auto& [offset, bytes] : fields)
        std::copy(bytes.begin(), bytes.end(), answer.begin() + static_cast<std::ptrdiff_t>(offset));
    return answer;
}

std::vector<std::uint8_t> text(std::string_view characters) {
    return {characters.begin(), characters.end()};
}

TEST(DeviceProtocol, RequestsCarryClassAndSubCommandOnly) {
    EXPECT_EQ(deviceProtocol::getDeviceProtocol(), buildFrame({1, 1}));
    EXPECT_EQ(deviceProtocol::getDeviceInfo(), buildFrame({1, 2}));
    EXPECT_EQ(deviceProtocol::getDeviceFeature(), buildFrame({1, 3}));
}

TEST(DeviceProtocol, DecodesProtocolVersion) {
    const ProtocolVersion version =
        deviceProtocol::getDeviceProtocolData(answerWith(1, {{2, {1, 1, 4, 0}}}));
    EXPECT_EQ(version, (ProtocolVersion{1, 1, 4, 0}));
    EXPECT_EQ(version.text(), "1.1.4.0");
    EXPECT_EQ(ProtocolVersion{}.text(), "0.0.0.0");
    EXPECT_EQ((ProtocolVersion{255, 0, 10, 2}.text()), "255.0.10.2");
}

TEST(DeviceProtocol, DecodesIdentity) {
    // The board id is 0x00380001, which is 56 × 65536 + 1 = 3670017. The twelve serial bytes from
    // offset 17 are printed in decimal one after another without padding: 1, 23, nine zeros and
    // 255 give "123000000000255".
    const Bytes answer = answerWith(2, {{2, {1, 1}},
                                        {4, {0x00, 0x38, 0x00, 0x01}},
                                        {8, {1, 0, 12, 3}},
                                        {12, {2, 1, 0, 0}},
                                        {16, {0}},
                                        {17, {1, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}},
                                        {29, text("2025")}});
    const DeviceIdentity identity = deviceProtocol::getDeviceInfoData(answer);
    EXPECT_EQ(identity.type, 1);
    EXPECT_EQ(identity.subType, 1);
    EXPECT_EQ(identity.boardId, 3670017u);
    EXPECT_EQ(identity.boardIdHex(), "00380001");
    EXPECT_EQ(identity.appVersion, "1.0.12.3");
    EXPECT_EQ(identity.pcbVersion, "2-1-0-0");
    EXPECT_EQ(identity.runModeVersion, 0);
    EXPECT_FALSE(identity.isBootLoader());
    EXPECT_EQ(identity.sn, "123000000000255");
    EXPECT_EQ(identity.timestamp, "2025");
}

TEST(DeviceProtocol, DecodesIdentityFieldEdges) {
    struct Row {
        const char* name;
        std::vector<Field> fields;
        DeviceIdentity expected;
    };
    // What an all-zero answer decodes to: the version texts are still written out, and the serial
    // has one "0" for each of its twelve bytes.
    DeviceIdentity base;
    base.appVersion = "0.0.0.0";
    base.pcbVersion = "0-0-0-0";
    base.sn = "000000000000";
    // Changes a copy, so the rows stay independent and each states only its difference from base.
    const auto with = [&base](auto change) {
        DeviceIdentity identity = base;
        change(identity);
        return identity;
    };
    const std::vector<Row> rows = {
        {"board id is big-endian", {{4, {0x80, 0x00, 0x00, 0x01}}}, with([](DeviceIdentity& d) {
             // 0x80000001 needs the top bit, so a signed 32-bit id would turn negative.
             d.boardId = 2147483649u;
         })},
        {"unknown category and type stay numbers", {{2, {9, 200}}}, with([](DeviceIdentity& d) {
             d.type = 9, d.subType = 200;
         })},
        {"boot loader", {{16, {255}}}, with([](DeviceIdentity& d) { d.runModeVersion = 255; })},
        {"zero bytes inside the stamp are dropped",
         {{29, {'2', 0, '0', 0, 0, '2', '5', 0, 0, 0, 0, 'Z'}}},
         with([](DeviceIdentity& d) { d.timestamp = "2025Z"; })},
        {"stamp is UTF-8, malformed bytes become U+FFFD",
         {{29, {0xC3, 0xA9, 0xFF, 'a', 0xE2, 0x82, 'b', 0xED, 0xA0, 0x80}}},
         with([](DeviceIdentity& d) {
             // C3 A9 is valid and kept, and FF becomes one replacement character. The cut-off pair
             // E2 82 also becomes one, but ED A0 80, an encoded surrogate, becomes three, one per
             // byte. The literal is split because a and b would otherwise be read as part of the
             // hex escape before them.
             d.timestamp = "\xC3\xA9\xEF\xBF\xBD"
                           "a\xEF\xBF\xBD"
                           "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
         })},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(deviceProtocol::getDeviceInfoData(answerWith(2, row.fields)), row.expected);
    }
    EXPECT_EQ(DeviceIdentity{.boardId = 2147483649u}.boardIdHex(), "80000001");
    EXPECT_TRUE(DeviceIdentity{.runModeVersion = 255}.isBootLoader());
}

TEST(DeviceProtocol, DecodesFeatureBits) {
    using Features = DeviceFeatureSet;
    const Features voiceAndGamepad{.extendedFunctions = {.voicePlayback = true, .gamepad = true}};
    // Offset 5 holds the extended functions; 0x28 sets bits 3 and 5.
    EXPECT_EQ(deviceProtocol::getDeviceFeatureData(answerWith(3, {{5, {0x28}}})), voiceAndGamepad);

    // Bits beyond each group's flags are ignored.
    const Features lowestBits{.axisType = {.mechanical = true},
                              .connectionMode = {.usb = true},
                              .basicFunctions = {.rgbLighting = true},
                              .extendedFunctions = {.smallScreen = true}};
    // The groups have 5, 3, 2 and 7 flags. Masked to these widths, E1, F9, FD and 81 each leave
    // only bit 0.
    EXPECT_EQ(deviceProtocol::getDeviceFeatureData(answerWith(3, {{2, {0xE1, 0xF9, 0xFD, 0x81}}})),
              lowestBits);

    const Features all =
        deviceProtocol::getDeviceFeatureData(answerWith(3, {{2, {0x1F, 0x07, 0x03, 0x7F}}}));
    EXPECT_TRUE(all.axisType.magnetic3D && all.axisType.inductive && all.axisType.optical &&
                all.axisType.magnetic);
    EXPECT_TRUE(all.connectionMode.mode2_4G && all.connectionMode.ble);
    EXPECT_TRUE(all.basicFunctions.knob);
    EXPECT_TRUE(all.extendedFunctions.fullScreen && all.extendedFunctions.hapticFeedback &&
                all.extendedFunctions.voiceRecognition && all.extendedFunctions.dotMatrix);
}

TEST(DeviceProtocol, ShortAnswersThrow) {
    // The version occupies offsets 2 to 5, so five bytes are one too few.
    EXPECT_THROW(deviceProtocol::getDeviceProtocolData(Bytes{1, 1, 1, 1, 4}), Error);
    EXPECT_THROW(deviceProtocol::getDeviceInfoData(Bytes(40, 0)), Error);
    // The stamp is the last field, twelve bytes from offset 29, so 41 bytes are just enough. The
    // zero command bytes also show that the decoder does not check them.
    EXPECT_NO_THROW(deviceProtocol::getDeviceInfoData(Bytes(41, 0)));
    EXPECT_THROW(deviceProtocol::getDeviceFeatureData(Bytes(5, 0)), Error);
}

TEST(DeviceProtocol, OnlyMagneticTripleModeKeyboardsAreThreeMode) {
    struct Row {
        int type;
        int subType;
        bool threeMode;
    };
    // Both numbers must match: neither another sub-type of type 1 nor sub-type 1 of type 2
    // qualifies.
    const Row rows[] = {{1, 1, true},   {1, 4, false}, {1, 7, false},
                        {1, 10, false}, {1, 0, false}, {2, 1, false}};
    for (const auto& row : rows)
        EXPECT_EQ(isThreeModeDevice({.type = row.type, .subType = row.subType}), row.threeMode)
            << row.type << "/" << row.subType;
}

} // namespace
} // namespace vantrel
