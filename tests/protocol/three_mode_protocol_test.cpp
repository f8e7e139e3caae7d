/*
 * Checks the requests for connection state and sleep times, and the decoding of their answers.
 * Expected frames are hex strings padded with zeros to full length, while some answers are given
 * at their bare minimum length to fix where decoding may begin to succeed. The last tests pin the
 * error text for short answers and the display name of each mode number.
 */
#include "protocol/error.h"
#include "protocol/three_mode_protocol.h"
#include "support/bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace tm = threeModeProtocol;

TEST(ThreeModeProtocol, BuildsExactFrames) {
    EXPECT_EQ(hexOf(toBytes(tm::getBasicInfo())), hexOf(reportOf("0D 01")));
    EXPECT_EQ(hexOf(toBytes(tm::getSleepTime())), hexOf(reportOf("0D 03")));
    // Shallow 5 and deep 30 minutes.
    EXPECT_EQ(hexOf(toBytes(tm::setSleepTime(5, 30))),
              hexOf(reportOf("0D 02 05 00 00 00 1E 00 00 00")));
    // Four different bytes show the order: 0x01020304 is sent as 04 03 02 01, and the second time
    // starts at byte 6.
    EXPECT_EQ(hexOf(toBytes(tm::setSleepTime(0x01020304, 120))),
              hexOf(reportOf("0D 02 04 03 02 01 78 00 00 00")));
}

TEST(ThreeModeProtocol, DecodesBasicInfo) {
    // Bluetooth host 1, charging, 57 %.
    EXPECT_EQ(tm::getBasicInfoData(reportOf("0D 01 02 01 39")), (ThreeModeInfo{2, 1, 57}));
    // Five bytes are enough, as the percentage at byte 4 is the last field read; 0x64 is 100.
    EXPECT_EQ(tm::getBasicInfoData(bytesOf("0D 01 00 00 64")), (ThreeModeInfo{0, 0, 100}));
}

TEST(ThreeModeProtocol, DecodesSleepTimes) {
    EXPECT_EQ(tm::getSleepTimeData(reportOf("0D 03 05 00 00 00 1E 00 00 00")),
              (ThreeModeSleepTime{5, 30}));
    // An answer starting 0D 02 decodes like one starting 0D 03. Bytes 00 00 01 00 are 65536, which
    // shows that the upper half of the 32-bit value is read too.
    EXPECT_EQ(tm::getSleepTimeData(bytesOf("0D 02 78 00 00 00 00 00 01 00")),
              (ThreeModeSleepTime{120, 65536}));
}

TEST(ThreeModeProtocol, ShortAnswersFailWithTheirText) {
    struct Row {
        const char* name;
        std::function<void()> decode;
    };
    // Each answer is one byte short of its minimum: 5 for the basic info, 10 for the sleep times.
    const std::vector<Row> rows = {
        {"basic info of 4 bytes", [] { tm::getBasicInfoData(bytesOf("0D 01 02 01")); }},
        {"sleep times of 9 bytes",
         [] { tm::getSleepTimeData(bytesOf("0D 03 05 00 00 00 1E 00 00")); }},
    };
    for (const auto& row : rows) {
        try {
            row.decode();
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << row.name << " decoded";
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), "数据长度不足") << row.name;
        }
    }
}

TEST(ThreeModeProtocol, ModeNames) {
    const std::vector<std::pair<int, std::string>> rows = {
        {0, "USB"},   {1, "2.4G"},     {2, "蓝牙1"},     {3, "蓝牙2"},
        {4, "蓝牙3"}, {5, "未知模式"}, {-1, "未知模式"}, {255, "未知模式"}};
    // Numbers outside 0-4 give the same fallback name instead of an error, negative ones included.
    for (const auto& [mode, name] : rows)
        EXPECT_EQ(tm::getModeName(mode), name) << mode;
}

} // namespace
} // namespace vantrel
