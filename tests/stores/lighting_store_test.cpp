// The lighting store over virtual keyboards: the lamp kind and grid each area takes from the
// hardware, the read–change–write of an area's base record and per-LED colours, and what the
// hardware rules out refused before anything is sent.

#include "store_bench.h"

#include "protocol/enums.h"
#include "protocol/error.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Used alone as a prefix, this first byte matches a lighting request of whatever kind.
constexpr std::uint8_t kLightingClass = 5;

// The kind of the Error `action` fails with; none when it succeeds.
std::optional<ErrorKind> failureKind(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.kind();
    }
    return std::nullopt;
}

// The lighting store of the bench's keyboard, connected and with its lighting hardware read.
LightingStore& connectedLighting(StoreBench& bench) {
    // The connection comes first because the hardware is read over it. Tests that select areas
    // rely on that reading for the areas, their lamp kinds and their grids.
    EXPECT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    LightingStore& lighting = bench.session->lighting();
    bench.run(lighting.readHardware());
    return lighting;
}

class LightingStoreTest : public ::testing::Test {
protected:
    void SetUp() override { connectedLighting(bench); }

    LightingStore& lighting() { return bench.session->lighting(); }
    // Counts the LEDs with a colour of their own, whatever that colour is; black counts too if its
    // flag is set.
    int customCount(const LedGrid& grid) {
        int count = 0;
        for (const auto& row : grid)
            for (const LedColor& led : row)
                count += led.isCustom ? 1 : 0;
        return count;
    }

    // This model is single-lit and has both a main area and Decorate1, a strip of 12 LEDs.
    StoreBench bench{"vantrel75"};
};

using enums::LightingArea;

struct AreaCase {
    const char* model;
    LightingArea area;
    LampKind lamp;
    // Rows, then columns.
    GridShape grid;
};

TEST(LightingStoreAreas, EachAreaTakesItsLampAndGridFromTheHardware) {
    const std::vector<AreaCase> cases = {
        {"vantrel75", LightingArea::Keyboard, LampKind::SingleLighting, {6, 21}},
        {"vantrel75", LightingArea::Decorate1, LampKind::SingleLighting, {1, 12}},
        {"vantrel108", LightingArea::Keyboard, LampKind::DoubleLighting, {6, 21}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::string(nameOf(c.area)));
        // A new bench for each case, since the model is fixed when the bench is built.
        StoreBench bench(c.model);
        LightingStore& lighting = connectedLighting(bench);
        lighting.selectArea(c.area);
        EXPECT_EQ(lighting.state().area, c.area);
        EXPECT_EQ(lighting.state().lamp, c.lamp);
        EXPECT_EQ(lighting.gridShape(), c.grid);
    }
}

struct RefusedArea {
    const char* model;
    LightingArea area;
    // A part of the error text. It names the refused area and lists those the keyboard does have.
    const char* says;
};

TEST(LightingStoreAreas, AnAreaTheKeyboardLacksIsRefusedAsBadInput) {
    const std::vector<RefusedArea> cases = {
        {"vantrel75", LightingArea::Decorate3,
         "no lighting area Decorate3 (it has Keyboard, Decorate1)"},
        {"vantrel108", LightingArea::Decorate1, "no lighting area Decorate1 (it has Keyboard)"},
    };
    for (const RefusedArea& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::string(nameOf(c.area)));
        StoreBench bench(c.model);
        LightingStore& lighting = connectedLighting(bench);
        try {
            lighting.selectArea(c.area);
            // Reached when selectArea returns normally. Without it, an area wrongly accepted would
            // skip the checks in the handler.
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::BadInput);
            EXPECT_NE(e.text().find(c.says), std::string::npos) << e.text();
        }
        // A refused selection must leave the earlier area in place.
        EXPECT_EQ(lighting.state().area, LightingArea::Keyboard);
    }
}

TEST_F(LightingStoreTest, ABaseChangeWritesOverTheAreasOwnRecord) {
    // Kept to show at the end that a change to Decorate1 leaves the main area's record alone.
    const LightingBase mainBefore = bench.run(lighting().readBase());
    lighting().selectArea(LightingArea::Decorate1);
    const LightingBase before = bench.run(lighting().readBase());
    LightingBaseChange change;
    // Picks a brightness that differs from the stored one, 41 if it is 40 already, so that the
    // write has a visible effect.
    change.luminance = before.luminance == 40 ? 41 : 40;
    change.direction = enums::LightingDirection::Backward;

    const LightingBase stored = bench.run(lighting().changeBase(change));

    // The expected record is the old one with the two changed fields laid over it, so a field that
    // the change does not name must survive the write.
    LightingBase expected = before;
    change.applyTo(expected);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(lighting().state().base, stored);
    // The returned record, the store's state and a new read must all agree.
    EXPECT_EQ(bench.run(lighting().readBase()), stored);
    lighting().selectArea(LightingArea::Keyboard);
    EXPECT_EQ(bench.run(lighting().readBase()), mainBefore);
}

struct RefusedWrite {
    const char* what;
    LightingArea area;
    // A function and not a started task, so the write begins after its area has been selected and
    // the traffic cleared.
    std::function<QCoro::Task<void>(LightingStore&)> write;
};

// Drops the returned record so that both kinds of write fit one Task<void> signature. The change
// is taken by value and so lives in the coroutine's frame.
QCoro::Task<void> changeBaseTo(LightingStore& lighting, LightingBaseChange change) {
    co_await lighting.changeBase(change);
}

QCoro::Task<void> colourLed(LightingStore& lighting, int row, int col) {
    // A named change: GCC 12 mishandles temporaries inside co_await.
    const LedColorChange change{false, {{row, col, 1, 2, 3}}};
    co_await lighting.changeCustomColors(change);
}

TEST_F(LightingStoreTest, WhatTheHardwareRulesOutIsRefusedBeforeAnythingIsSent) {
    LightingBaseChange upperLight;
    upperLight.open = enums::LightingSwitch::OpenUp;
    LightingBaseChange effectPastTheList;
    effectPastTheList.mode = 20; // the main area has effects 0 to 19
    // The LED positions are the first ones outside: row 6 of a grid with rows 0 to 5, and column
    // 12 of a strip with columns 0 to 11.
    const std::vector<RefusedWrite> cases = {
        {"upper light on a single-lit area", LightingArea::Keyboard,
         [&](LightingStore& l) { return changeBaseTo(l, upperLight); }},
        {"effect past the area's list", LightingArea::Keyboard,
         [&](LightingStore& l) { return changeBaseTo(l, effectPastTheList); }},
        {"LED below the main grid", LightingArea::Keyboard,
         [](LightingStore& l) { return colourLed(l, 6, 0); }},
        {"LED past the strip's end", LightingArea::Decorate1,
         [](LightingStore& l) { return colourLed(l, 0, 12); }},
    };
    for (const RefusedWrite& c : cases) {
        SCOPED_TRACE(c.what);
        lighting().selectArea(c.area);
        // Cleared after the area is selected, so that the count below covers the refused write
        // alone.
        bench.keyboard()->clearTraffic();
        EXPECT_EQ(failureKind([&] { bench.run(c.write(lighting())); }), ErrorKind::BadInput);
        EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kLightingClass}), 0);
    }
}

struct LedCase {
    LightingArea area;
    LedAssignment first;
    LedAssignment second;
};

// The flag in a colour change decides whether the existing colours are cleared first (true) or
// kept (false).
TEST_F(LightingStoreTest, LedColoursKeepTheLedsNotNamedUntilCleared) {
    const std::vector<LedCase> cases = {
        {LightingArea::Keyboard, {2, 5, 255, 128, 0}, {5, 20, 1, 2, 3}},
        {LightingArea::Decorate1, {0, 3, 171, 205, 239}, {0, 11, 0, 255, 0}},
    };
    for (const LedCase& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.area)));
        lighting().selectArea(c.area);
        // Starts from a cleared area, leaving exactly the first LED coloured.
        bench.run(lighting().changeCustomColors({true, {c.first}}));
        // Adds the second LED without clearing. The whole grid comes back, so the first must still
        // be in it, giving a count of 2.
        const LedGrid grid = bench.run(lighting().changeCustomColors({false, {c.second}}));

        EXPECT_EQ(customCount(grid), 2);
        const auto at = [&grid](const LedAssignment& a) {
            // at() checks its bounds, so a grid smaller than expected throws here and does not
            // read outside the vector.
            return grid.at(std::size_t(a.row)).at(std::size_t(a.col));
        };
        EXPECT_EQ(at(c.first), (LedColor{c.first.R, c.first.G, c.first.B, true}));
        EXPECT_EQ(at(c.second), (LedColor{c.second.R, c.second.G, c.second.B, true}));
        EXPECT_EQ(lighting().state().customColors, grid);
        EXPECT_EQ(bench.run(lighting().readCustomColors()), grid);

        // Clearing with an empty list leaves no LED coloured.
        EXPECT_EQ(customCount(bench.run(lighting().changeCustomColors({true, {}}))), 0);
    }
}

TEST_F(LightingStoreTest, PaletteAndCorrectionWritesAreKept) {
    lighting().selectArea(LightingArea::Decorate1);
    LightingPalette palette;
    palette.staticColors[0] = {0x12, 0x34, 0x56, 0};
    bench.run(lighting().writePalette(palette));
    // The state holds the palette as texts, made from the first three bytes of the entry; the
    // fourth does not appear in them.
    EXPECT_EQ(lighting().state().staticColors.value(0), QStringLiteral("#123456"));
    EXPECT_EQ(bench.run(lighting().readPalette()).staticColors[0], palette.staticColors[0]);

    const ColorCorrection correction{10, 20, 30};
    // The write returns the correction, which must match both what was sent and the state.
    EXPECT_EQ(bench.run(lighting().writeCorrection(correction)), correction);
    EXPECT_EQ(lighting().state().colorCorrection, correction);
}

} // namespace
