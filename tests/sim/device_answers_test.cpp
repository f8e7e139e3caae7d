// The Device-class answers of the virtual keyboard, byte for byte, and its model table.

#include "protocol/error.h"
#include "sim/model.h"
#include "sim/virtual_keyboard.h"
#include "sim_test_support.h"
#include "support/bytes.h"

#include <gtest/gtest.h>
#include <set>

namespace vantrel::sim {
namespace {

using test::hexOf;
using test::reportOf;

// The answer the keyboard sends to one request (no host needed: the traffic records it).
Bytes answerOf(VirtualKeyboard& keyboard, const std::string& requestHex) {
    // The request is filled up to a full report, as a host would send it, so the rows can list
    // just the bytes that matter.
    const Bytes request = reportOf(requestHex);
    // Earlier exchanges are dropped first, so that index 0 is this request and index 1 its answer,
    // even when a test calls this more than once on one keyboard.
    keyboard.clearTraffic();
    keyboard.receiveOutputReport(0, request);
    const auto& traffic = keyboard.traffic();
    // A throw, because the function returns a value and the fatal gtest assertions work only in
    // functions that return nothing. Going on would index a record that may not exist.
    if (traffic.size() != 2)
        throw std::runtime_error("expected one request and one answer");
    EXPECT_EQ(traffic[1].direction, TrafficRecord::Direction::FromKeyboard);
    EXPECT_FALSE(traffic[1].unsolicited);
    return traffic[1].data;
}

// Answers are written without spaces, and neighbouring string pieces join into one, which lets the
// long rows below carry a note beside each field.
struct AnswerRow {
    const char* name;
    const char* model;
    const char* request;
    const char* answer; // up to the last non-zero byte; the rest of the 64 must be zero
};

class DeviceAnswers : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(DeviceAnswers, MatchTheModelByteForByte) {
    const AnswerRow& row = GetParam();
    // The row gets a keyboard of its own, so nothing an earlier request changed can reach it.
    VirtualKeyboard keyboard(modelByName(row.model));
    EXPECT_EQ(hexOf(answerOf(keyboard, row.request)), hexOf(reportOf(row.answer)));
}

// In the protocol rows the four bytes after 01 01 are the version: 01 01 05 00 is 1.1.5.0. Numbers
// in the identity answer are high byte first, unlike the low-byte-first fields of the voice
// frames. The `v108_features` row stops after three feature bytes because its fourth is zero, and
// the comparison still checks it.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeviceAnswers,
    ::testing::Values(
        AnswerRow{"v75_protocol", "vantrel75", "0101", "010101010500"},
        AnswerRow{"v75_identity", "vantrel75", "0102",
                  "0102"
                  "01"                         // type: keyboard
                  "01"                         // subType: magnetic three-mode
                  "00380001"                   // board id, big-endian
                  "01000302"                   // app version 1.0.3.2
                  "01000000"                   // pcb 1-0-0-0
                  "00"                         // running its application
                  "070500010205000301040001"   // sn
                  "323032353033313431303330"}, // "202503141030"
        AnswerRow{"v75_features", "vantrel75", "0103",
                  "0103"
                  "02"   // magnetic
                  "07"   // usb, 2.4G, ble
                  "03"   // rgb, knob
                  "2d"}, // small screen, haptics, voice playback, gamepad
        AnswerRow{"v108_protocol", "vantrel108", "0101", "010101010400"},
        AnswerRow{"v108_identity", "vantrel108", "0102",
                  "0102"
                  "0100"
                  "00360004"
                  "01000208"
                  "01000000"
                  "00"
                  "010008000204010102000007"
                  "3230323431313230"}, // "20241120", zero-padded
        AnswerRow{"v108_features", "vantrel108", "0103", "0103020101"},
        // Extra request bytes are not echoed; unknown sub-commands and classes are echoed.
        AnswerRow{"protocol_ignores_params", "vantrel75", "0101ffff", "010101010500"},
        AnswerRow{"unknown_device_command", "vantrel75", "0109aabb", "0109"},
        AnswerRow{"class_without_part", "vantrel108", "0b07aabbcc", "0b07"}),
    [](const auto& info) { return std::string(info.param.name); });

// The state is changed after the keyboard is built, so an answer prepared once at construction
// would fail here.
TEST(DeviceAnswersState, FollowTheKeyboardState) {
    VirtualKeyboard keyboard(modelByName("vantrel75"));
    keyboard.state().runMode = kRunModeBootLoader;
    keyboard.state().model.protocolVersion = parseVersionBytes("1.0.9.0");
    // Byte 16 is the run mode: 2 leading bytes, type, subtype, then 4 bytes each for board id, app
    // version and pcb, which is 2 + 2 + 12 = 16.
    EXPECT_EQ(answerOf(keyboard, "0102")[16], 0xFF);
    EXPECT_EQ(hexOf(answerOf(keyboard, "0101")), hexOf(reportOf("010101000900")));
}

TEST(DeviceAnswersState, LongTimestampIsCutToItsField) {
    // A copy by value, so the longer timestamp stays out of the shared model table that other
    // tests read.
    Model model = modelByName("vantrel75");
    model.identity.timestamp = "2025031410305999"; // 16 bytes, the field holds 12
    VirtualKeyboard keyboard(model);
    const Bytes answer = answerOf(keyboard, "0102");
    // The 12-byte serial follows the run mode at bytes 17 to 28, so the timestamp takes 29 to 40.
    // What is kept is the first 12 characters, "202503141030"; the trailing "5999" is lost.
    EXPECT_EQ(hexOf(Bytes(answer.begin() + 29, answer.begin() + 41)),
              "32 30 32 35 30 33 31 34 31 30 33 30");
    // The first byte after the field must stay zero, which shows the extra characters were not
    // written past its end.
    EXPECT_EQ(answer[41], 0);
}

TEST(SimModels, TableHasBothKeyboardsWithDistinctSerials) {
    const auto names = modelNames();
    EXPECT_EQ(names, (std::vector<std::string>{"vantrel75", "vantrel108"}));
    // A set drops duplicates, so its size equals the number of names only when no two models share
    // a serial.
    std::set<std::string> serials;
    for (const auto& name : names) {
        const Model& model = modelByName(name);
        EXPECT_EQ(model.name, name);
        EXPECT_EQ(model.descriptor.vendorId, 7334);
        // This one must stop the test, because the next lines index the first collection.
        ASSERT_EQ(model.descriptor.collections.size(), 1u);
        // 65456 is 0xFFB0, in the range that the HID standard leaves to vendors.
        EXPECT_EQ(model.descriptor.collections[0].usagePage, 65456);
        EXPECT_EQ(model.descriptor.collections[0].usage, 1);
        serials.insert(model.descriptor.serial);
    }
    EXPECT_EQ(serials.size(), names.size());
    EXPECT_EQ(modelByName("vantrel75").descriptor.productId, 13571);
    EXPECT_EQ(modelByName("vantrel108").descriptor.productId, 13574);
    EXPECT_EQ(modelByName("vantrel75").descriptor.productName, "Vantrel 75 HE");
    EXPECT_EQ(modelByName("vantrel108").descriptor.productName, "Vantrel 108 ISO");
    // An unknown name throws; there is no default model to fall back on.
    EXPECT_THROW(modelByName("vantrel65"), Error);
}

TEST(SimModels, VersionTextsParseStrictly) {
    EXPECT_EQ(parseVersionBytes("1.1.5.0"), (VersionBytes{1, 1, 5, 0}));
    EXPECT_EQ(parseVersionBytes("255.0.10.7"), (VersionBytes{255, 0, 10, 7}));
    EXPECT_EQ(versionText({1, 0, 12, 3}), "1.0.12.3");
    // Exactly four decimal fields from 0 to 255 are accepted. The list covers a missing, extra or
    // empty field, 256 as the first value too large for a byte, and the sign, space and trailing
    // dot that a lenient number parser could let through.
    for (const char* bad : {"", "1.1.5", "1.1.5.0.0", "1.1..0", "1.1.5.256", "1.1.5.x", "1.1.5.-1",
                            " 1.1.5.0", "1.1.5.0."})
        EXPECT_THROW(parseVersionBytes(bad), Error) << bad;
}

} // namespace
} // namespace vantrel::sim
