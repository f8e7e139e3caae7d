/*
 * Checks the frames that read and write keyboard macros, and the decoding of their answers. Table
 * rows hold a deferred call and the bytes it must give; one parameterized body per table runs the
 * call and compares hex text. An action becomes a 32-bit word, up to 15 words fill a page, and a
 * separate header frame carries the slot's settings. Further tests cover the refusals, which
 * surface as Error, the shortest answers that still decode, and the page count for a given number
 * of actions.
 */
#include "protocol/error.h"
#include "protocol/macro_protocol.h"
#include "support/bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace mp = macroProtocol;

// The fields are status, delay and keycode, in that order. The word keeps the keycode in bits
// 0-15, the delay in bits 16-30 and key down in bit 31, so kADown10 packs to 0x800A0004 and
// travels as 04 00 0A 80.
const MacroAction kADown10{1, 10, 4};
const MacroAction kAUp10{0, 10, 4};
const MacroAction kBUpLongest{0, 32767, 5};

// Hex text makes a failing comparison readable. Comparing whole lists also checks how many frames
// came out, which is what proves that an empty macro yields none.
std::vector<std::string> hexFrames(const std::vector<Frame>& frames) {
    std::vector<std::string> texts;
    for (const Frame& frame : frames)
        texts.push_back(hexOf(toBytes(frame)));
    return texts;
}

// Takes the first list by value, so it can be extended and returned without touching the caller's.
std::vector<Frame> concat(std::vector<Frame> first, const std::vector<Frame>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// A message (one or several frames) and the frames it must produce, in order.
struct BuildRow {
    // Becomes the last part of the test name through the lambda at the instantiation, so gtest
    // needs it unique within its table and free of spaces and punctuation.
    std::string name;
    // Kept as a callable so that the frames are built inside the running test; an exception then
    // fails that one row.
    std::function<std::vector<Frame>()> build;
    std::vector<std::string> frames; // leading bytes of each frame; the rest is zero
};

class MacroBuild : public testing::TestWithParam<BuildRow> {};

TEST_P(MacroBuild, FramesAreByteExact) {
    std::vector<std::string> expected;
    for (const std::string& head : GetParam().frames)
        expected.push_back(hexOf(reportOf(head)));
    EXPECT_EQ(hexFrames(GetParam().build()), expected);
}

// Two-byte fields are little-endian: 300 is 0x012C and appears as 2C 01. A page frame has 4
// leading bytes (07 04, slot, page), which leaves 60 of 64 for 15 words of 4 bytes.
INSTANTIATE_TEST_SUITE_P(
    Rows, MacroBuild,
    testing::Values(
        BuildRow{"GetMacroMode", [] { return std::vector{mp::macroMode(3)}; }, {"07 01 03"}},
        BuildRow{"SetMacroModeHold",
                 [] {
                     return std::vector{mp::setMacroMode({5, false, 300, 65535, 4})};
                 },
                 {"07 02 05 00 2C 01 FF FF 04"}},
        BuildRow{"GetMacroPage", [] { return std::vector{mp::macroData(2, 1)}; }, {"07 03 02 01"}},
        BuildRow{"SetMacroOnePage",
                 [] { return std::vector{mp::setMacroData(7, 3, {kBUpLongest})}; },
                 {"07 04 07 03 05 00 FF 7F"}},
        // Slot 2, [A down, 10 ms], [A up, 10 ms], mode 0, repeat 1: the header, then the page.
        BuildRow{"WriteSlot2HeaderThenPages",
                 [] {
                     return concat({mp::setMacroMode({2, true, 2, 1, 0})},
                                   mp::setMacroPages(2, {kADown10, kAUp10}));
                 },
                 {"07 02 02 01 02 00 01 00 00", "07 04 02 00 04 00 0A 80 04 00 0A 00"}},
        BuildRow{"FifteenActionsFillOnePage",
                 [] { return mp::setMacroPages(0, std::vector<MacroAction>(15, kADown10)); },
                 {"07 04 00 00 " + repeated("04 00 0A 80", 15)}},
        // The sixteenth action opens page 1; its other 14 words stay zero.
        BuildRow{"SixteenActionsTakeTwoPages",
                 [] {
                     std::vector<MacroAction> actions(15, kADown10);
                     actions.push_back(kBUpLongest);
                     return mp::setMacroPages(1, actions);
                 },
                 {"07 04 01 00 " + repeated("04 00 0A 80", 15), "07 04 01 01 05 00 FF 7F"}},
        BuildRow{"EmptyListWritesNoPage", [] { return mp::setMacroPages(0, {}); }, {}}),
    [](const auto& info) { return info.param.name; });

// An action and its 32-bit word as it appears in a frame (little-endian).
struct WordRow {
    std::string name;
    MacroAction action;
    std::string word;
    // Differs from the action when packing loses something: status 2 is written as key up, so it
    // reads back as status 0.
    MacroAction unpacked; // what the word reads back as
};

class MacroActionWord : public testing::TestWithParam<WordRow> {};

TEST_P(MacroActionWord, PacksAndUnpacks) {
    const WordRow& row = GetParam();
    const auto bytes = toLe32(mp::packMacroAction(row.action));
    EXPECT_EQ(hexOf(Bytes(bytes.begin(), bytes.end())), hexOf(bytesOf(row.word)));
    // Unpacking starts from the row's own bytes, not from the packed result, so a mistake made
    // alike in both directions still shows.
    const Bytes word = bytesOf(row.word);
    EXPECT_EQ(mp::unpackMacroAction(fromLe32(word[0], word[1], word[2], word[3])), row.unpacked);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MacroActionWord,
    testing::Values(WordRow{"ADown10", kADown10, "04 00 0A 80", kADown10},
                    WordRow{"AUp10", kAUp10, "04 00 0A 00", kAUp10},
                    WordRow{"LongestDelayDown", {1, 32767, 4}, "04 00 FF FF", {1, 32767, 4}},
                    WordRow{"HighestCodeUp", {0, 0, 0xFFFF}, "FF FF 00 00", {0, 0, 0xFFFF}},
                    // Only status 1 is a key down.
                    WordRow{"OtherStatusPacksAsUp", {2, 10, 4}, "04 00 0A 00", kAUp10}),
    [](const auto& info) { return info.param.name; });

// Turns the outcome into text: the Error's message, or "accepted" when packing succeeds. One
// EXPECT_EQ can then check a refusal and its exact wording together.
std::string refusalText(const MacroAction& action) {
    try {
        mp::packMacroAction(action);
    } catch (const Error& error) {
        return error.text();
    }
    return "accepted";
}

// A plain TEST may share the name MacroActionWord with the fixture, because gtest registers the
// parameterized suite as Rows/MacroActionWord.
TEST(MacroActionWord, RefusesValuesBeyondTheWordWithFixedTexts) {
    EXPECT_EQ(refusalText({1, 32768, 4}), "Delay 超过最大值 32767");
    EXPECT_EQ(refusalText({1, 10, 0x10000}), "Keycode 超过最大值 0xFFFF");
    EXPECT_EQ(refusalText({1, 32767, 0xFFFF}), "accepted");
    // Below zero would spill into the neighbouring fields.
    EXPECT_THROW(mp::packMacroAction({1, -1, 4}), Error);
    EXPECT_THROW(mp::packMacroAction({1, 10, -4}), Error);
}

TEST(MacroActionWord, OneBadActionRefusesTheWholeMacro) {
    std::vector<MacroAction> actions(20, kADown10);
    // Index 17 falls on the second page (indexes 15-19). The throw means the caller gets no frames
    // at all, not even the valid first page, so half a macro can't be sent.
    actions[17].delay = 40000;
    EXPECT_THROW(mp::setMacroPages(0, actions), Error);
}

struct RefusedRow {
    std::string name;
    std::function<void()> build;
};

class MacroRefuses : public testing::TestWithParam<RefusedRow> {};

TEST_P(MacroRefuses, ThrowsError) {
    EXPECT_THROW(GetParam().build(), Error);
}

// Limits come from the field widths: slot and page are one byte, the action and repeat counts two.
// For the last row, 256 * 15 + 1 = 3841 actions need 257 pages, and the last of them would be
// number 256.
INSTANTIATE_TEST_SUITE_P(
    Rows, MacroRefuses,
    testing::Values(
        RefusedRow{"SlotAboveAByte", [] { mp::macroMode(256); }},
        RefusedRow{"NegativeSlot", [] { mp::macroData(-1, 0); }},
        RefusedRow{"PageAboveAByte", [] { mp::macroData(0, 256); }},
        RefusedRow{"PlayMode6",
                   [] {
                       mp::setMacroMode({0, true, 1, 1, 6});
                   }},
        RefusedRow{"ActNumAbove16Bits",
                   [] {
                       mp::setMacroMode({0, true, 65536, 1, 0});
                   }},
        RefusedRow{"NegativeRepNum",
                   [] {
                       mp::setMacroMode({0, true, 1, -1, 0});
                   }},
        RefusedRow{"SixteenActionsInOnePage",
                   [] { mp::setMacroData(0, 0, std::vector<MacroAction>(16, kADown10)); }},
        // 256 pages would need page number 256.
        RefusedRow{"MorePagesThanAByteNumbers",
                   [] { mp::setMacroPages(0, std::vector<MacroAction>(256 * 15 + 1, kADown10)); }}),
    [](const auto& info) { return info.param.name; });

// The same layout is decoded whether the answer starts 07 01 or 07 02, so one decoder serves both
// reading and writing a header.
TEST(MacroDecode, HeaderAnswer) {
    EXPECT_EQ(mp::macroModeRecData(reportOf("07 02 02 01 02 00 01 00 00")),
              (MacroModeRecord{2, true, 2, 1, 0}));
    EXPECT_EQ(mp::macroModeRecData(reportOf("07 01 05 00 2C 01 FF FF 04")),
              (MacroModeRecord{5, false, 300, 65535, 4}));
    // Only the byte value 1 means the slot holds a macro.
    EXPECT_FALSE(mp::macroModeRecData(reportOf("07 01 00 02")).valid);
    EXPECT_FALSE(mp::macroModeRecData(reportOf("07 01 00 FF")).valid);
}

TEST(MacroDecode, PageAnswerKeepsAllFifteenWords) {
    const MacroPage page = mp::macroRecData(reportOf("07 03 02 01 04 00 0A 80 05 00 FF 7F"));
    // Unused words decode to a default MacroAction instead of being cut off. The page can't tell
    // where a macro ends; the action count is in the header.
    std::vector<MacroAction> expected(15, MacroAction{});
    expected[0] = kADown10;
    expected[1] = kBUpLongest;
    EXPECT_EQ(page, (MacroPage{2, 1, expected}));
}

// The header's last field, the play mode, sits at byte 8, so 9 bytes are the minimum. A page needs
// its full 64 bytes because its 15 words reach the end.
TEST(MacroDecode, ShortAnswersThrow) {
    EXPECT_THROW(mp::macroModeRecData(bytesOf("07 01 02 01 02 00 01 00")), Error);
    EXPECT_NO_THROW(mp::macroModeRecData(bytesOf("07 01 02 01 02 00 01 00 00")));
    EXPECT_THROW(mp::macroRecData(Bytes(63)), Error);
    EXPECT_NO_THROW(mp::macroRecData(Bytes(64)));
}

TEST(MacroPaging, PageCountIsCeilingOfFifteenths) {
    // The pairs sit on both sides of the page borders: 15 actions fit one page, 16 need two, 31
    // need three.
    const std::vector<std::pair<int, int>> rows = {{0, 0},  {1, 1},  {15, 1},
                                                   {16, 2}, {30, 2}, {31, 3}};
    for (const auto& [actNum, pages] : rows)
        EXPECT_EQ(mp::macroPageCount(actNum), pages) << actNum << " actions";
}

} // namespace
} // namespace vantrel
