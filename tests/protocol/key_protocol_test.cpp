/*
 * Checks the key layout reports from both ends: builders must give byte-exact frames or throw
 * Error, and decoders must recover the same rows, codes and styles from an answer. One sample row
 * of 21 codes and its hex text serve the layout write, the layout decode and the default layout
 * decode, so the two must be changed together. Tables hold lambdas that the test bodies call, and
 * the short-answer cases fix how many bytes each decoder needs.
 */
#include "protocol/error.h"
#include "protocol/key_protocol.h"
#include "support/bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace kp = keyProtocol;

// Codes 4..23 in columns 0-19 and the Fn1 switch in column 20.
std::vector<int> sampleRowCodes() {
    std::vector<int> codes;
    for (int col = 0; col < 20; ++col)
        codes.push_back(col + 4);
    // This code fills both bytes, so it exposes a swapped byte order: 0xF101 must appear as 01 F1.
    codes.push_back(0xF101);
    return codes;
}
// 21 codes of two bytes make 42 bytes; after a four-byte head they occupy bytes 4 to 45.
constexpr const char* kSampleRowHex = "04 00 05 00 06 00 07 00 08 00 09 00 0A 00 0B 00 0C 00 0D 00 "
                                      "0E 00 0F 00 10 00 11 00 12 00 13 00 14 00 15 00 16 00 17 00 "
                                      "01 F1";

struct BuildRow {
    std::string name;
    std::function<Frame()> build;
    std::string expected; // leading bytes; the rest of the frame is zero
};

class KeyProtocolBuild : public testing::TestWithParam<BuildRow> {};

TEST_P(KeyProtocolBuild, FrameIsByteExact) {
    EXPECT_EQ(hexOf(toBytes(GetParam().build())), hexOf(reportOf(GetParam().expected)));
}

// Column 20 is written 14 hex and code 61697 is 0xF101. The default-layout request packs two
// values into byte 2, system in the high four bits and layer in the low four: system 1, layer 2
// gives 12, and system 0, layer 3 gives 03.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyProtocolBuild,
    testing::Values(BuildRow{"GetKeyLayout", [] { return kp::getKeyLayout(1, 5); }, "03 01 01 05"},
                    BuildRow{"SetKeyLayoutWritesColumnZeroFirst",
                             [] { return kp::setKeyLayout(0, 2, sampleRowCodes()); },
                             std::string("03 02 00 02 ") + kSampleRowHex},
                    BuildRow{"GetKeyCodeLastPosition", [] { return kp::getKeyCode(3, 5, 20); },
                             "03 03 03 05 14"},
                    BuildRow{"SetKeyCodeLittleEndian",
                             [] { return kp::setKeyCode(1, 2, 5, 61697); }, "03 04 01 02 05 01 F1"},
                    BuildRow{"GetKeyLayoutStyleRowAtByte2", [] { return kp::getKeyLayoutStyle(4); },
                             "03 05 04"},
                    BuildRow{"DefaultMacLayer2Row3",
                             [] { return kp::getKeyLayoutDefault(1, 2, 3); }, "03 06 12 03"},
                    BuildRow{"DefaultWindowsLayer3Row0",
                             [] { return kp::getKeyLayoutDefault(0, 3, 0); }, "03 06 03 00"}),
    [](const auto& info) { return info.param.name; });

struct RefusedRow {
    std::string name;
    // Kept as a callable so that the Error is thrown inside EXPECT_THROW and not while the table
    // is being built.
    std::function<Frame()> build;
};

class KeyProtocolRefuses : public testing::TestWithParam<RefusedRow> {};

TEST_P(KeyProtocolRefuses, ThrowsError) {
    EXPECT_THROW(GetParam().build(), Error);
}

// Accepted ranges end at layer 3, row 5, column 20, code 0xFFFF and system 1; the rows step just
// past these ends or below zero. A layout write needs exactly 21 codes, so 20 are refused.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyProtocolRefuses,
    testing::Values(RefusedRow{"Layer4", [] { return kp::getKeyLayout(4, 0); }},
                    RefusedRow{"NegativeLayer", [] { return kp::getKeyCode(-1, 0, 0); }},
                    RefusedRow{"Row6", [] { return kp::getKeyLayoutStyle(6); }},
                    RefusedRow{"Column21", [] { return kp::setKeyCode(0, 0, 21, 4); }},
                    RefusedRow{"CodeAbove16Bits", [] { return kp::setKeyCode(0, 0, 0, 0x10000); }},
                    RefusedRow{"UnknownCode", [] { return kp::setKeyCode(0, 0, 0, -1); }},
                    RefusedRow{"ShortRow",
                               [] { return kp::setKeyLayout(0, 0, std::vector<int>(20, 4)); }},
                    RefusedRow{"RowWithUnknownCode",
                               [] {
                                   auto codes = sampleRowCodes();
                                   // One bad code in the middle is enough to refuse the whole row.
                                   codes[7] = -1;
                                   return kp::setKeyLayout(0, 0, codes);
                               }},
                    RefusedRow{"System2", [] { return kp::getKeyLayoutDefault(2, 0, 0); }},
                    RefusedRow{"DefaultLayer4", [] { return kp::getKeyLayoutDefault(0, 4, 0); }}),
    [](const auto& info) { return info.param.name; });

struct StyleWordRow {
    std::string name;
    std::uint16_t word;
    KeyLayoutStyleEntry expected;
};

class KeyStyleWord : public testing::TestWithParam<StyleWordRow> {};

TEST_P(KeyStyleWord, Decodes) {
    EXPECT_EQ(kp::decodeStyleWord(GetParam().word), GetParam().expected);
}

// The top five bits hold the first position and the next seven the second, both in quarters; the
// low four hold the size code. 0x0851 splits into 1, 5 and 1, giving 0.25, 1.25 and size 1. All
// bits set gives 31/4 = 7.75, 127/4 = 31.75 and 15. Code 12 is a knob, 13 and 15 are screens, and
// 0, 1 and 11 are keys.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyStyleWord,
    testing::Values(StyleWordRow{"QuarterOffsets", 0x0851, {0.25, 1.25, 1, "key"}},
                    StyleWordRow{"Knob", 0x000C, {0, 0, 12, "knob"}},
                    StyleWordRow{"SizeCode11IsKey", 0x000B, {0, 0, 11, "key"}},
                    StyleWordRow{"FirstScreenCode", 0x000D, {0, 0, 13, "screen"}},
                    StyleWordRow{"LargestPositions", 0xFFFF, {7.75, 31.75, 15, "screen"}},
                    StyleWordRow{"NoKey", 0x0000, {0, 0, 0, "key"}}),
    [](const auto& info) { return info.param.name; });

TEST(KeyProtocolDecode, LayoutRowKeepsTwentyOneCodesAndIgnoresTheTail) {
    Bytes answer = reportOf(std::string("03 01 02 03 ") + kSampleRowHex);
    // Filling the tail with non-zero bytes makes a decoder that reads beyond byte 45 return a
    // wrong row.
    for (std::size_t i = 46; i < answer.size(); ++i)
        answer[i] = 0xEE;
    const KeyLayoutRow expected{2, 3, sampleRowCodes()};
    EXPECT_EQ(kp::getKeyLayoutData(answer), expected);
    // The reply to a write differs in its command byte and must decode to the same row.
    answer[1] = 0x02;
    EXPECT_EQ(kp::setKeyLayoutData(answer), expected);
}

TEST(KeyProtocolDecode, KeyCode) {
    const KeyCodeRecord expected{1, 2, 5, 61697};
    EXPECT_EQ(kp::getKeyCodeData(reportOf("03 03 01 02 05 01 F1")), expected);
    EXPECT_EQ(kp::setKeyCodeData(bytesOf("03 04 01 02 05 01 F1")), expected);
}

TEST(KeyProtocolDecode, StyleRowStartsAtByte3) {
    Bytes answer = reportOf("03 05 00 51 08 0C 00");
    // The words fill bytes 3 to 44. A decoder starting one byte late would take this byte into its
    // last word, and entry 20 would no longer be the zero style.
    answer[45] = 0xEE; // past the 21 words
    const auto entries = kp::getKeyLayoutStyleData(answer);
    // Stops the test here on a wrong size, because the lines below index up to entry 20.
    ASSERT_EQ(entries.size(), 21u);
    EXPECT_EQ(entries[0], (KeyLayoutStyleEntry{0.25, 1.25, 1, "key"}));
    EXPECT_EQ(entries[1], (KeyLayoutStyleEntry{0, 0, 12, "knob"}));
    EXPECT_EQ(entries[20], (KeyLayoutStyleEntry{0, 0, 0, "key"}));
}

TEST(KeyProtocolDecode, DefaultSplitsSystemAndLayer) {
    const auto row =
        kp::getKeyLayoutDefaultData(reportOf(std::string("03 06 12 03 ") + kSampleRowHex));
    EXPECT_EQ(row, (KeyLayoutDefaultRow{1, 2, 3, sampleRowCodes()}));
}

struct ShortAnswerRow {
    std::string name;
    std::function<void(const Bytes&)> decode;
    std::size_t needed; // bytes the decoder reads
};

class KeyProtocolShortAnswer : public testing::TestWithParam<ShortAnswerRow> {};

TEST_P(KeyProtocolShortAnswer, ThrowsBelowAndDecodesAtTheLength) {
    const Bytes full = reportOf("03");
    EXPECT_THROW(GetParam().decode(Bytes(full.begin(), full.begin() + GetParam().needed - 1)),
                 Error);
    EXPECT_THROW(GetParam().decode(Bytes{}), Error);
    EXPECT_NO_THROW(GetParam().decode(Bytes(full.begin(), full.begin() + GetParam().needed)));
}

// Layout and Default need a 4-byte head plus 42 bytes of codes, Style a 3-byte head plus 42, and
// KeyCode a 5-byte head plus one 2-byte code.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyProtocolShortAnswer,
    testing::Values(
        ShortAnswerRow{"Layout", [](const Bytes& a) { kp::getKeyLayoutData(a); }, 46},
        ShortAnswerRow{"KeyCode", [](const Bytes& a) { kp::getKeyCodeData(a); }, 7},
        ShortAnswerRow{"Style", [](const Bytes& a) { kp::getKeyLayoutStyleData(a); }, 45},
        ShortAnswerRow{"Default", [](const Bytes& a) { kp::getKeyLayoutDefaultData(a); }, 46}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace vantrel
