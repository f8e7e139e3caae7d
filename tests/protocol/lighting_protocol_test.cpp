/*
 * Checks the lighting reports: builders against exact frames, decoders against expected records,
 * and the helpers that cut a LED grid into pages of fifteen and join pages back. LEDs in the test
 * grids carry their flat index plus one as red, so a page's bytes show which LEDs it took. Byte 4
 * of a base record is the delicate part, since its meaning depends on the area and the lamp kind
 * in both directions. The remaining tests cover bad values, short answers and an area byte that
 * matches no known area.
 */
#include "protocol/error.h"
#include "protocol/lighting_protocol.h"
#include "support/bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>
#include <vector>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace lp = lightingProtocol;

using enums::LightingArea;
using enums::LightingCommand;
using enums::LightingConfig;
using enums::LightingDirection;
using enums::LightingSwitch;

std::string frameHex(std::string_view head) {
    return hexOf(reportOf(head));
}

// Each byte brings its own leading space, so the result can be appended straight to other hex
// text.
std::string zeros(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " 00";
    return text;
}

// A grid whose LED at flat index i has red i + 1 (so every page's content is recognisable).
LedGrid numberedGrid(int rows, int cols) {
    LedGrid grid(rows, std::vector<LedColor>(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid[r][c] = {r * cols + c + 1, 0, 0, true};
    return grid;
}

// Gives the bytes numberedGrid's LEDs must produce: blue, green, red, then FF for the custom flag.
// The LED at index 30 has red 31 and prints as 00 00 1F FF. Changing numberedGrid's colours means
// changing this format as well.
std::string numberedLedsHex(int first, int count) {
    std::string text;
    char entry[16];
    for (int i = first; i < first + count; ++i) {
        std::snprintf(entry, sizeof entry, " 00 00 %02X FF", i + 1);
        text += entry;
    }
    return text;
}

// The fixed fields appear in the expected frames as 03 50 28 01 02, so rows built from this record
// differ in area and state alone.
LightingBase baseRecord(LightingArea area, LightingSwitch open) {
    return {area, open, 3, 80, 40, LightingDirection::Backward, 2};
}

struct BuilderRow {
    const char* name;
    std::function<Frame()> build;
    std::string expected; // leading bytes
};

class LightingBuilders : public testing::TestWithParam<BuilderRow> {};

TEST_P(LightingBuilders, BuildsExactFrame) {
    EXPECT_EQ(hexOf(toBytes(GetParam().build())), frameHex(GetParam().expected));
}

// Sets the first and last entries with a different value in each channel, so that a swapped
// channel or a shifted entry shows up in the bytes.
LightingPalette sortedPalette() {
    LightingPalette palette;
    palette.staticColors[0] = {0x12, 0x34, 0x56, 0};
    palette.staticColors[7] = {0xFF, 0x80, 0x01, 0};
    return palette;
}

// Byte 1 is the command, byte 2 the area, and byte 3 the record kind or, for LED frames, the page.
// The state at byte 4 of a base write varies: on the main area Open is 1 with a single lamp and 3
// with a double one.
const BuilderRow kBuilderRows[] = {
    {"ReadBase", [] { return lp::getLightingBaseProtocol(LightingArea::Keyboard); }, "05 01 00 00"},
    {"ReadPaletteKindThroughBaseBuilder",
     [] { return lp::getLightingBaseProtocol(LightingArea::Decorate2, LightingConfig::Palette); },
     "05 01 02 01"},
    {"ReadPalette", [] { return lp::getLightingPaletteProtocol(LightingArea::Decorate5); },
     "05 01 05 01"},
    {"ReadCorrection",
     [] { return lp::getLightingColorCorrectionProtocol(LightingArea::Keyboard); }, "05 01 00 02"},
    // State encoding depends on area and lamp kind.
    {"WriteBaseSingleMainOpen",
     [] {
         return lp::setLightingBaseProtocol(
             baseRecord(LightingArea::Keyboard, LightingSwitch::Open));
     },
     "05 02 00 00 01 03 50 28 01 02"},
    {"WriteBaseDoubleMainOpenUp",
     [] {
         return lp::setLightingBaseProtocol(
             baseRecord(LightingArea::Keyboard, LightingSwitch::OpenUp), LampKind::DoubleLighting);
     },
     "05 02 00 00 02 03 50 28 01 02"},
    {"WriteBaseDoubleMainOpen",
     [] {
         return lp::setLightingBaseProtocol(
             baseRecord(LightingArea::Keyboard, LightingSwitch::Open), LampKind::DoubleLighting);
     },
     "05 02 00 00 03 03 50 28 01 02"},
    {"WriteBaseDecorativeOpenUpIsZero",
     [] {
         // The lamp kind has no effect outside the main area: the same state is written as 2 for
         // the keyboard with double lighting but as 0 here.
         return lp::setLightingBaseProtocol(
             baseRecord(LightingArea::Decorate1, LightingSwitch::OpenUp), LampKind::DoubleLighting);
     },
     "05 02 01 00 00 03 50 28 01 02"},
    {"WriteBaseDecorativeOpen",
     [] {
         return lp::setLightingBaseProtocol(
             baseRecord(LightingArea::Decorate3, LightingSwitch::Open));
     },
     "05 02 03 00 01 03 50 28 01 02"},
    {"WriteBaseSingleMainOpenDownIsZero",
     [] {
         // A single lamp has no separate value for this state. The 0 written here is the byte that
         // the decoder reads as Close, so the state does not survive a round trip.
         return lp::setLightingBaseProtocol(
             baseRecord(LightingArea::Keyboard, LightingSwitch::OpenDown));
     },
     "05 02 00 00 00 03 50 28 01 02"},
    // Palette entries go blue, green, red, H; red 0x12 green 0x34 blue 0x56 → 56 34 12 00.
    {"WritePaletteBlueFirst",
     [] { return lp::setLightingPaletteProtocol(LightingArea::Keyboard, sortedPalette()); },
     "05 02 00 01 56 34 12 00" + zeros(6 * 4) + " 01 80 FF 00"},
    // Colour correction goes red first.
    {"WriteCorrectionRedFirst",
     [] {
         return lp::setLightingColorCorrectionProtocol(LightingArea::Decorate1, {10, 20, 30});
     },
     "05 02 01 02 0A 14 1E"},
    {"ReadBackPage", [] { return lp::getLightingCustom(LightingArea::Decorate2, 4); },
     "05 03 02 04"},
    {"DirectDrive",
     [] {
         // The last argument is the page and lands in byte 3. Each LED goes out blue first, and
         // its flag becomes FF when true and 00 when false.
         return lp::setLightingDirectDrive(LightingArea::Keyboard,
                                           {{1, 2, 3, true}, {4, 5, 6, false}}, 3);
     },
     "05 05 00 03 03 02 01 FF 06 05 04 00"},
    // 6 x 21 = 126 LEDs: page 8 carries LEDs 120-125 and nine zero slots.
    {"MainGridPage8",
     [] {
         // Page 8 starts at LED 8 x 15 = 120 and 126 - 120 = 6 remain, with reds 121 to 126, 79 to
         // 7E hex.
         return lp::getLightingCustomProtocol(LightingArea::Keyboard, LightingCommand::Custom,
                                              numberedGrid(6, 21), 8);
     },
     "05 04 00 08" + numberedLedsHex(120, 6)},
    // 1 x 40: the third page carries LEDs 30-39 and five zero slots.
    {"DecorativeGridLastPage",
     [] {
         return lp::getLightingCustomProtocol(LightingArea::Decorate1, LightingCommand::Custom,
                                              numberedGrid(1, 40), 2);
     },
     "05 04 01 02" + numberedLedsHex(30, 10)},
};

INSTANTIATE_TEST_SUITE_P(Rows, LightingBuilders, testing::ValuesIn(kBuilderRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Areas, record kinds, per-LED commands and directions are typed: a name the protocol does not
// have does not compile (names typed by the user are looked up with fromName).
static_assert(!std::is_invocable_v<decltype(&lp::getLightingPaletteProtocol), const char*>);
// These checks run at compile time: if a parameter were loosened to accept text, the build would
// stop here.
static_assert(
    !std::is_invocable_v<decltype(&lp::getLightingBaseProtocol), LightingArea, const char*>);
static_assert(!std::is_invocable_v<decltype(&lp::getLightingCustomProtocol), LightingArea,
                                   const char*, const LedGrid&, int>);
static_assert(!std::is_assignable_v<decltype(LightingBase::direction)&, const char*>);

TEST(LightingBuilders, RejectBadInputs) {
    LightingBase tooBright = baseRecord(LightingArea::Keyboard, LightingSwitch::Open);
    // One above the largest value a byte can hold; the builder must throw instead of cutting it
    // down to 0.
    tooBright.luminance = 256;
    LightingPalette badPalette;
    badPalette.staticColors[3].G = -1;
    // Two of the lambdas capture the records above by reference, which is sound because they are
    // called before this test returns.
    const std::vector<std::pair<const char*, std::function<Frame()>>> rows = {
        {"luminance above a byte", [&] { return lp::setLightingBaseProtocol(tooBright); }},
        {"negative palette byte",
         [&] { return lp::setLightingPaletteProtocol(LightingArea::Keyboard, badPalette); }},
        {"correction above a byte",
         [] {
             return lp::setLightingColorCorrectionProtocol(LightingArea::Keyboard, {0, 0, 300});
         }},
        {"page above a byte", [] { return lp::getLightingCustom(LightingArea::Keyboard, 256); }},
        {"sixteen LEDs in a page",
         [] {
             // A page has fifteen slots, so sixteen LEDs are refused and not silently shortened.
             return lp::setLightingDirectDrive(LightingArea::Keyboard, std::vector<LedColor>(16),
                                               0);
         }},
    };
    for (const auto& [name, build] : rows) {
        // Building happens inside the macro, and the trace above names the row that failed.
        SCOPED_TRACE(name);
        EXPECT_THROW(build(), Error);
    }
}

// Whole grids cut into pages: the number of frames and what the last one carries.
TEST(LightingPaging, GridsAreCutIntoPagesOfFifteen) {
    const auto decorative = lp::customPages(LightingArea::Decorate1, LightingCommand::Custom,
                                            numberedGrid(1, 40), lp::pageCount(40));
    // A wrong page count must end the test here, since the next lines index the pages directly.
    ASSERT_EQ(decorative.size(), 3u);
    EXPECT_EQ(hexOf(toBytes(decorative[0])), frameHex("05 04 01 00" + numberedLedsHex(0, 15)));
    EXPECT_EQ(hexOf(toBytes(decorative[1])), frameHex("05 04 01 01" + numberedLedsHex(15, 15)));
    EXPECT_EQ(hexOf(toBytes(decorative[2])), frameHex("05 04 01 02" + numberedLedsHex(30, 10)));

    // The main area is written as pages 0 to 8 whatever the key map's size.
    const auto small = lp::customPages(LightingArea::Keyboard, LightingCommand::Custom,
                                       numberedGrid(2, 3), kMainLightingPages);
    // Six LEDs fit in page 0, yet nine frames are still produced; page 8 has just its head and
    // zeros.
    ASSERT_EQ(small.size(), 9u);
    EXPECT_EQ(hexOf(toBytes(small[0])), frameHex("05 04 00 00" + numberedLedsHex(0, 6)));
    EXPECT_EQ(hexOf(toBytes(small[8])), frameHex("05 04 00 08"));

    // The count rounds up: 126 / 15 is 8.4, hence 9, while a full page of 15 adds no empty one
    // after it.
    EXPECT_EQ(lp::pageCount(0), 0);
    EXPECT_EQ(lp::pageCount(15), 1);
    EXPECT_EQ(lp::pageCount(126), 9);
}

TEST(LightingPaging, PagesFillTheGridRowByRowAndDropLeftovers) {
    // Three pages of a 1 x 40 strip: LED i has red i + 1, the five slots past 40 hold junk.
    std::vector<std::vector<LedColor>> pages;
    for (int p = 0; p < 3; ++p) {
        std::vector<LedColor> page;
        for (int k = 0; k < 15; ++k)
            page.push_back({p * 15 + k + 1, 0, 0, true});
        pages.push_back(page);
    }
    // Three pages offer 45 slots for 40 LEDs; slots 40 to 44 must be dropped and not widen the row
    // or add another.
    const LedGrid strip = lp::gridFromPages(pages, 1, 40);
    ASSERT_EQ(strip.size(), 1u);
    ASSERT_EQ(strip[0].size(), 40u);
    EXPECT_EQ(strip[0][39].R, 40);

    // Nine pages of the main area: 126 LEDs in 6 rows of 21, the last nine slots ignored.
    std::vector<std::vector<LedColor>> mainPages;
    for (int p = 0; p < 9; ++p) {
        std::vector<LedColor> page;
        for (int k = 0; k < 15; ++k)
            page.push_back({(p * 15 + k) % 256, 0, 0, false});
        mainPages.push_back(page);
    }
    const LedGrid main = lp::gridFromPages(mainPages, 6, 21);
    ASSERT_EQ(main.size(), 6u);
    // Pages and rows do not line up, so these cells prove the index arithmetic. Row 1, column 0 is
    // flat index 21, slot 6 of page 1; row 5, column 20 is index 125, slot 5 of page 8.
    EXPECT_EQ(main[1][0].R, 21);
    EXPECT_EQ(main[5][20].R, 125);
    EXPECT_EQ(lp::flatten(main).size(), 126u);
}

TEST(LightingPaging, SpaceBarNeighboursAreCopiedOutwardsForThreeLeds) {
    LedGrid grid = numberedGrid(6, 21);
    // With a count of 3 and the bar at row 5, column 7, column 6 is copied to 5 and column 8 to 9,
    // each one step away from the bar. Counts of 1 and 5 leave the grid as it was.
    const LedGrid copied = lp::copySpaceBarNeighbours(grid, 3, 5, 7);
    EXPECT_EQ(copied[5][5], grid[5][6]);
    EXPECT_EQ(copied[5][9], grid[5][8]);
    LedGrid expected = grid;
    expected[5][5] = grid[5][6];
    expected[5][9] = grid[5][8];
    EXPECT_EQ(copied, expected); // nothing else moves

    EXPECT_EQ(lp::copySpaceBarNeighbours(grid, 1, 5, 7), grid);
    EXPECT_EQ(lp::copySpaceBarNeighbours(grid, 5, 5, 7), grid);
    // At the edge the copy that would leave the grid is skipped.
    LedGrid edge = lp::copySpaceBarNeighbours(grid, 3, 5, 1);
    // With the bar at column 1, the right-hand copy goes from 2 to 3, while the left-hand one
    // would go from 0 to -1 and is left out.
    EXPECT_EQ(edge[5][3], grid[5][2]);
    EXPECT_EQ(edge[5][0], grid[5][0]);
}

struct StateRow {
    const char* name;
    std::string answer;
    LampKind lamp;
    LightingSwitch open;
};

// The same byte gives different states: 2 is OpenUp on the main area with double lighting, but
// Open with a single lamp or on a decorative area. Zero is Close for both lamp kinds on the main
// area, and with double lighting a value past 3 still counts as Open.
TEST(LightingDecoders, StateByteReadsByAreaAndLampKind) {
    const StateRow rows[] = {
        {"double main 2 is OpenUp", "05 01 00 00 02", LampKind::DoubleLighting,
         LightingSwitch::OpenUp},
        {"single main 2 is Open", "05 01 00 00 02", LampKind::SingleLighting, LightingSwitch::Open},
        {"double main 0 is Close", "05 01 00 00 00", LampKind::DoubleLighting,
         LightingSwitch::Close},
        {"single main 0 is Close", "05 01 00 00 00", LampKind::SingleLighting,
         LightingSwitch::Close},
        {"double main 1 is OpenDown", "05 01 00 00 01", LampKind::DoubleLighting,
         LightingSwitch::OpenDown},
        {"double main past 3 is Open", "05 01 00 00 07", LampKind::DoubleLighting,
         LightingSwitch::Open},
        {"decorative ignores the double lamp", "05 01 01 00 02", LampKind::DoubleLighting,
         LightingSwitch::Open},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lp::lightingBaseData(reportOf(row.answer), row.lamp).open, row.open);
    }
}

TEST(LightingDecoders, BaseRecordFields) {
    // Bytes 5 to 7 are plain numbers, here 4, 0x64 = 100 and 0x0A = 10. Byte 8 is the direction, 1
    // for Backward, and byte 9 the last field, 7.
    EXPECT_EQ(lp::lightingBaseData(reportOf("05 01 02 00 01 04 64 0A 01 07")),
              (LightingBase{LightingArea::Decorate2, LightingSwitch::Open, 4, 100, 10,
                            LightingDirection::Backward, 7}));
    // A direction byte other than 0 or 1 gives no direction.
    EXPECT_EQ(lp::lightingBaseData(reportOf("05 01 00 00 00 00 00 00 02")).direction, std::nullopt);
    // The lamp defaults to single lighting.
    EXPECT_EQ(lp::lightingBaseData(reportOf("05 01 00 00 02")).open, LightingSwitch::Open);
}

TEST(LightingDecoders, PaletteCorrectionAndLeds) {
    // The wire order is blue, green, red, then the fourth field, so 56 34 12 09 fills red with
    // 0x12 and blue with 0x56.
    const LightingPalette palette = lp::lightingPaletteData(reportOf("05 01 00 01 56 34 12 09"));
    EXPECT_EQ(palette.staticColors[0], (PaletteColor{0x12, 0x34, 0x56, 9}));
    EXPECT_EQ(palette.staticColors[1], (PaletteColor{}));
    // What is written reads back the same.
    EXPECT_EQ(lp::lightingPaletteData(
                  toBytes(lp::setLightingPaletteProtocol(LightingArea::Keyboard, sortedPalette()))),
              sortedPalette());

    EXPECT_EQ(lp::lightingColorCorrectionData(reportOf("05 01 00 02 0A 14 1E")),
              (ColorCorrection{10, 20, 30}));

    // Only a flag of exactly 255 means custom.
    const auto leds = lp::lightingCustomData(reportOf("05 03 00 00 03 02 01 FF 06 05 04 01"));
    // A page decodes to all fifteen slots even when few are lit; unused ones equal a default
    // LedColor.
    ASSERT_EQ(leds.size(), 15u);
    EXPECT_EQ(leds[0], (LedColor{1, 2, 3, true}));
    EXPECT_EQ(leds[1], (LedColor{4, 5, 6, false}));
    EXPECT_EQ(leds[14], (LedColor{}));
}

// Area byte 9 matches no known area. Reading keeps the other fields and leaves the area empty, but
// such a record has no area byte to send, so writing it is refused.
TEST(LightingDecoders, AnUnknownAreaReadsAsNoAreaAndCannotBeWritten) {
    const LightingBase record = lp::lightingBaseData(reportOf("05 01 09 00 01 02 32 0A 00 03"));
    EXPECT_EQ(record, (LightingBase{std::nullopt, LightingSwitch::Open, 2, 50, 10,
                                    LightingDirection::Forward, 3}));
    // A try block is used in place of EXPECT_THROW because the error's kind is checked too;
    // reaching the line after the call means nothing was thrown.
    try {
        lp::setLightingBaseProtocol(record);
        ADD_FAILURE() << "a record without an area was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::BadInput);
    }
}

// The base answer has 9 bytes where its last field sits at index 9, and the correction answer
// lacks its third channel. The palette stops inside its first entry. The LED answer holds one
// complete LED, which shows that a partial page is refused and not returned as a shorter list.
TEST(LightingDecoders, RefuseShortAnswers) {
    EXPECT_THROW(lp::lightingBaseData(bytesOf("05 01 00 00 01 02 03 04 05")), Error);
    EXPECT_THROW(lp::lightingPaletteData(bytesOf("05 01 00 01 00 00 00")), Error);
    EXPECT_THROW(lp::lightingColorCorrectionData(bytesOf("05 01 00 02 0A 14")), Error);
    EXPECT_THROW(lp::lightingCustomData(bytesOf("05 03 00 00 00 00 00 FF")), Error);
}

} // namespace
} // namespace vantrel
