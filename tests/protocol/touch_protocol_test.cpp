/*
 * Checks the haptic motor commands: the frames for queries, waveform upload, real-time streaming
 * and playback, and the decoding of the answers. An upload is announced by its size, sent as
 * pieces that each carry their own offset, and then stopped. Sizes and offsets are 16-bit
 * little-endian. Builder rows are compared as complete zero-padded frames, and the answer tests
 * place known numbers at fixed bytes.
 */
#include "protocol/error.h"
#include "protocol/touch_protocol.h"
#include "support/bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vantrel {
namespace {

using namespace vantrel::test;
using enums::RealTimeControl;

namespace tp = touchProtocol;

struct BuildRow {
    std::string name;
    // Deferred so that the frame is built inside the test body. The anonymous namespace lets this
    // type share its name with row types in other test sources.
    std::function<Frame()> build;
    std::string frame; // leading bytes; the rest of the frame is zero
};

class HapticBuild : public testing::TestWithParam<BuildRow> {};

TEST_P(HapticBuild, FramesAreByteExact) {
    EXPECT_EQ(hexOf(toBytes(GetParam().build())), hexOf(reportOf(GetParam().frame)));
}

// Playback fields are given in the order code, index, time, loop count, wave, gain, pattern, but
// wave and gain precede the time in the frame: {4, 0, 300, 2, 7, 80} gives 04 00 07 50 2C 01 02
// 00. For code 2 the two 9s must not appear. Real-time data fills the frame, 4 leading bytes plus
// 60.
INSTANTIATE_TEST_SUITE_P(
    Rows, HapticBuild,
    testing::Values(
        BuildRow{"Params", [] { return tp::getHapticParams(); }, "0F 01"},
        BuildRow{"Positions", [] { return tp::getHapticListAndPosition(); }, "0F 02"},
        BuildRow{"StartUpdate", [] { return tp::startHapticUpdate(1000); }, "0F 03 E8 03"},
        BuildRow{"SendData", [] { return tp::sendHapticData(56, Bytes(3, 0x44)); },
                 "0F 04 38 00 44 44 44"},
        BuildRow{"StopUpdate", [] { return tp::stopHapticUpdate(65535); }, "0F 05 FF FF"},
        BuildRow{
            "RealTimeData",
            [] { return tp::hapticRealTime(RealTimeControl::TransmitDirect, 1, Bytes(60, 0x10)); },
            "0F 06 02 01 " + repeated("10", 60)},
        BuildRow{"RealTimeStop", [] { return tp::hapticRealTime(RealTimeControl::Stop, 1); },
                 "0F 06 00 01"},
        // Play code 2: time, loop count.
        BuildRow{"PlayTimed",
                 [] {
                     return tp::hapticFunction({2, 1, 300, 2, 9, 9, {}});
                 },
                 "0F 07 02 01 2C 01 02 00"},
        // Play code 4: wave, gain, time, loop count.
        BuildRow{"PlayWave",
                 [] {
                     return tp::hapticFunction({4, 0, 300, 2, 7, 80, {}});
                 },
                 "0F 07 04 00 07 50 2C 01 02 00"},
        BuildRow{"Pattern20",
                 [] {
                     return tp::hapticFunction({5, 1, 0, 0, 0, 0, Bytes(20, 3)});
                 },
                 "0F 07 05 01 " + repeated("03", 20)},
        BuildRow{"Pattern40",
                 [] {
                     return tp::hapticFunction({6, 1, 0, 0, 0, 0, Bytes(40, 4)});
                 },
                 "0F 07 06 01 " + repeated("04", 40)},
        // Other codes carry no fields, whatever is given.
        BuildRow{"PlayOther",
                 [] {
                     return tp::hapticFunction({1, 2, 300, 2, 7, 80, {1}});
                 },
                 "0F 07 01 02"}),
    [](const auto& info) { return info.param.name; });

TEST(HapticBuild, RefusedFields) {
    // Code 5 takes a pattern of 20 bytes, so 21 are refused rather than cut.
    EXPECT_THROW(tp::hapticFunction({5, 1, 0, 0, 0, 0, Bytes(21, 0)}), Error);
    EXPECT_THROW(tp::startHapticUpdate(65536), Error);
    // 64 bytes less the 4 leading ones leave room for 60.
    EXPECT_THROW(tp::sendHapticData(0, Bytes(61, 0)), Error);
    // A size of 65536 no longer fits the 16-bit field, whose largest value is 65535.
    EXPECT_THROW(tp::sendHapticDataPieces(Bytes(65536, 0)), Error);
}

TEST(HapticUpload, PiecesOf56FromOffsetZero) {
    // Byte i holds the value i, so the contents of a piece reveal the offset they were taken from.
    Bytes waveform(120);
    for (std::size_t i = 0; i < waveform.size(); ++i)
        waveform[i] = static_cast<std::uint8_t>(i);
    // 120 bytes split into 56, 56 and 8. The third piece starts at 112 = 0x70 and holds 70 to 77;
    // the thirteenth byte checked is the zero that follows its data. end is the offset just past a
    // piece, so the last one equals the waveform's size.
    const auto pieces = tp::sendHapticDataPieces(waveform);
    ASSERT_EQ(pieces.size(), 3U);
    EXPECT_EQ(hexOf(Bytes(pieces[0].frame.begin(), pieces[0].frame.begin() + 5)), "0F 04 00 00 00");
    EXPECT_EQ(pieces[1].end, 112U);
    EXPECT_EQ(hexOf(Bytes(pieces[2].frame.begin(), pieces[2].frame.begin() + 13)),
              "0F 04 70 00 70 71 72 73 74 75 76 77 00");
    EXPECT_EQ(pieces[2].end, 120U);
}

// Has no name field, so gtest numbers the cases instead.
struct StatusRow {
    int status;
    std::string text;
};

class HapticStatusTexts : public testing::TestWithParam<StatusRow> {};

TEST_P(HapticStatusTexts, NameWaveformsAndMotors) {
    Bytes answer = reportOf("0F 07");
    // The status is byte 2 of the answer. A value without a text of its own is shown in lower-case
    // hex, so an unexpected code can still be identified.
    answer[2] = static_cast<std::uint8_t>(GetParam().status);
    EXPECT_EQ(tp::hapticStatusData(answer).statusText, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rows, HapticStatusTexts,
                         testing::Values(StatusRow{0, "成功"}, StatusRow{1, "更新波形数据中"},
                                         StatusRow{4, "数据buf快空，加快传输"},
                                         StatusRow{254, "无法找到对应的触感电机"},
                                         StatusRow{253, "参数错误"},
                                         // The space statuses are the voice store's only.
                                         StatusRow{250, "未知状态 (0xfa)"},
                                         StatusRow{0x7F, "未知状态 (0x7f)"}));

TEST(HapticDecode, Answers) {
    // Driver 1, 2 motors, 8000 Hz, f0 170, version 0x0102.
    const HapticParams params = tp::hapticParamsData(reportOf("0F 01 01 02 40 1F AA 00 02 01"));
    EXPECT_EQ(params.drvType, 1);
    EXPECT_EQ(params.total, 2);
    EXPECT_EQ(params.samplingRate, 8000);
    EXPECT_EQ(params.f0Pre, 170);
    EXPECT_EQ(params.version, 0x0102);

    // Two motors, then an unused entry.
    const HapticPositions list =
        tp::hapticPositionsData(reportOf("0F 02 03 00 01 00 03 00 0C 00 FF FF FF FF 05 00"));
    // Entries are two 16-bit values starting at byte 2. An entry of FF FF FF FF ends the list: the
    // 05 00 after it and the zero padding would otherwise count as positions.
    EXPECT_EQ(list.positions, (std::vector<HapticPosition>{{3, 1}, {3, 12}}));
    // A full answer holds 15 positions.
    EXPECT_EQ(tp::hapticPositionsData(reportOf("0F 02")).positions.size(), 15U);

    EXPECT_EQ(tp::hapticSizeData(reportOf("0F 03 00 00 E8 03")).size, 1000);
    EXPECT_EQ(tp::hapticDataData(reportOf("0F 04 05 00 38 00")).offset, 56);
    EXPECT_EQ(tp::hapticRealTimeData(reportOf("0F 06 00 04")).index, 4);
    // The size occupies bytes 4 and 5, so five bytes hold only half of it.
    EXPECT_THROW(tp::hapticSizeData(bytesOf("0F 03 00 00 E8")), Error);
}

} // namespace
} // namespace vantrel
