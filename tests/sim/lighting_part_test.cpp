// Lighting on the virtual keyboard: round trips through the facade per area and lamp kind, what
// the firmware keeps within range, per-LED grids and direct drive, profiles and factory reset,
// and the base changes made on the keyboard itself.

#include "device/device_sdk.h"
#include "device/inprocess/in_process_backend.h"
#include "protocol/enums.h"
#include "protocol/lighting_protocol.h"
#include "sim/lighting_part.h"
#include "sim/model.h"
#include "sim/virtual_keyboard.h"
#include "support/virtual_time.h"

#include <any>
#include <gtest/gtest.h>
#include <stdexcept>

namespace vantrel {
namespace {

using namespace enums;
using test::finish;

// A double-lit main area with two decorative areas: a strip of 40 LEDs and a 2 x 10 panel.
sim::Model doubleLitModel() {
    sim::Model model = sim::modelByName("vantrel75");
    model.keys.doubleLighting = true;
    model.keys.lightingAreas = {{0, 20, 6, 21}, {1, 8, 1, 40}, {2, 4, 2, 10}};
    return model;
}

sim::Model singleLitModel() {
    sim::Model model = doubleLitModel();
    model.keys.doubleLighting = false;
    return model;
}

// The facade connected to one virtual keyboard of the given model, in virtual time.
struct LightingFlow {
    explicit LightingFlow(const sim::Model& model) : keyboard(backend.addKeyboard(model)) {
        const auto records = finish(clock, sdk.deviceBase().getDevices());
        if (records.size() != 1 || !finish(clock, sdk.deviceBase().init(records[0].id)))
            throw std::runtime_error("the virtual keyboard did not connect");
    }
    template <class T> T run(QCoro::Task<T> task) { return finish(clock, std::move(task)); }
    sim::LightingPart& part() { return *keyboard->part<sim::LightingPart>(); }
    const sim::LightingPart::Area& area(int index) {
        const auto* found = part().area(keyboard->state(), index);
        if (!found)
            throw std::runtime_error("no such area");
        return *found;
    }
    // Writes a grid and lets every page write finish.
    void writeGrid(LightingArea area, const LedGrid& grid) {
        auto writes = area == LightingArea::Keyboard
                          ? sdk.lightingController().setLightingCustom(area, grid)
                          : sdk.lightingController().setDecorate1Custom(area, grid);
        for (auto& write : writes)
            run(std::move(write));
    }

    VirtualClock clock;
    InProcessBackend backend{clock};
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    DeviceSdk sdk{backend, clock};
};

LightingBase base(LightingArea area, LightingSwitch open, int mode = 2) {
    return {area, open, mode, 70, 30, LightingDirection::Backward, 4};
}

struct StateCase {
    const char* name;
    bool doubleLit;
    LightingArea area;
    LightingSwitch written; // written with the double lamp
    LightingSwitch readAs;  // read back with the keyboard's own lamp kind
};

TEST(LightingPart, StatesRoundTripByAreaAndLampKind) {
    const StateCase cases[] = {
        {"double main keeps the upper light only", true, LightingArea::Keyboard,
         LightingSwitch::OpenUp, LightingSwitch::OpenUp},
        {"double main keeps the lower light only", true, LightingArea::Keyboard,
         LightingSwitch::OpenDown, LightingSwitch::OpenDown},
        {"double main off", true, LightingArea::Keyboard, LightingSwitch::Close,
         LightingSwitch::Close},
        // Byte 2 on a single-lit main area is just "on".
        {"single main reads any light as Open", false, LightingArea::Keyboard,
         LightingSwitch::OpenUp, LightingSwitch::Open},
        // A decorative area is single-lit whatever the lamp: OpenUp is written as 0.
        {"decorative OpenUp is written as off", true, LightingArea::Decorate1,
         LightingSwitch::OpenUp, LightingSwitch::Close},
        {"decorative on", true, LightingArea::Decorate2, LightingSwitch::Open,
         LightingSwitch::Open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LightingFlow kb(c.doubleLit ? doubleLitModel() : singleLitModel());
        const LampKind lamp = c.doubleLit ? LampKind::DoubleLighting : LampKind::SingleLighting;
        // Written straight to the keyboard: what it keeps may differ from what was written.
        kb.keyboard->receiveOutputReport(
            0, toBytes(lightingProtocol::setLightingBaseProtocol(base(c.area, c.written),
                                                                 LampKind::DoubleLighting)));
        const LightingBase read = kb.run(kb.sdk.lightingController().getLightingBase(c.area, lamp));
        EXPECT_EQ(read,
                  (LightingBase{c.area, c.readAs, 2, 70, 30, LightingDirection::Backward, 4}));
    }
}

TEST(LightingPart, FirmwareKeepsValuesWithinWhatItSupports) {
    LightingFlow kb(doubleLitModel());
    LightingBase wild =
        base(LightingArea::Decorate1, LightingSwitch::Open, 50); // the strip has 8 effects
    wild.luminance = 150;
    wild.speed = 101;
    wild.selectStaticColor = 9;
    // The echo shows the values kept, not those asked for: the write fails.
    const auto refused = test::errorOf(kb.clock, kb.sdk.lightingController().setLightingBase(wild));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), ErrorKind::Refused);
    const LightingBase stored{
        LightingArea::Decorate1, LightingSwitch::Open, 7, 100, 100, LightingDirection::Backward, 7};
    EXPECT_EQ(kb.run(kb.sdk.lightingController().getLightingBase(LightingArea::Decorate1)), stored);

    // An area the model lacks is answered with the request's header only and changes nothing.
    kb.keyboard->receiveOutputReport(0, toBytes(lightingProtocol::setLightingBaseProtocol(
                                            base(LightingArea::Decorate4, LightingSwitch::Open))));
    EXPECT_EQ(kb.keyboard->traffic().back().data, toBytes(buildFrame({5, 2, 4, 0})));
    EXPECT_EQ(kb.part().area(kb.keyboard->state(), 4), nullptr);
}

TEST(LightingPart, PaletteCorrectionAndGridsRoundTrip) {
    LightingFlow kb(doubleLitModel());
    LightingPalette palette;
    for (std::size_t i = 0; i < kPaletteSize; ++i)
        palette.staticColors[i] = {int(i) * 30, 0x34, 0x56, 0};
    EXPECT_EQ(
        kb.run(kb.sdk.lightingController().setLightingPalette(LightingArea::Decorate2, palette)),
        palette);
    EXPECT_EQ(kb.run(kb.sdk.lightingController().getLightingPalette(LightingArea::Decorate2)),
              palette);
    EXPECT_EQ(kb.area(2).palette, palette);
    // Other areas keep theirs.
    EXPECT_NE(kb.run(kb.sdk.lightingController().getLightingPalette(LightingArea::Keyboard)),
              palette);

    EXPECT_EQ(kb.run(kb.sdk.lightingController().setLightingColorCorrection(LightingArea::Keyboard,
                                                                            {10, 20, 30})),
              (ColorCorrection{10, 20, 30}));
    EXPECT_EQ(
        kb.run(kb.sdk.lightingController().getLightingColorCorrection(LightingArea::Keyboard)),
        (ColorCorrection{10, 20, 30}));

    // The 40-LED strip: three pages each way.
    LedGrid strip(1, std::vector<LedColor>(40));
    strip[0][0] = {1, 2, 3, true};
    strip[0][39] = {40, 41, 42, true};
    kb.writeGrid(LightingArea::Decorate1, strip);
    EXPECT_EQ(
        kb.run(kb.sdk.lightingController().getDecorate1Custom(1, 40, LightingArea::Decorate1)),
        strip);
    EXPECT_EQ(kb.area(1).leds[39], (LedColor{40, 41, 42, true}));

    // The main area: nine pages, the last LED in slot 5 of page 8.
    LedGrid keys(6, std::vector<LedColor>(21));
    keys[2][7] = {0xFF, 0, 0x80, true};
    keys[5][20] = {9, 9, 9, false};
    kb.writeGrid(LightingArea::Keyboard, keys);
    EXPECT_EQ(kb.run(kb.sdk.lightingController().getLightingCustom()), keys);

    // The 2 x 10 panel reads row by row.
    LedGrid panel(2, std::vector<LedColor>(10));
    panel[1][0] = {5, 6, 7, true};
    kb.writeGrid(LightingArea::Decorate2, panel);
    EXPECT_EQ(kb.area(2).leds[10], (LedColor{5, 6, 7, true}));
    EXPECT_EQ(
        kb.run(kb.sdk.lightingController().getDecorate1Custom(2, 10, LightingArea::Decorate2)),
        panel);
}

TEST(LightingPart, DirectDriveShowsFramesWithoutAnswering) {
    LightingFlow kb(doubleLitModel());
    kb.keyboard->clearTraffic();
    const LedGrid frame(6, std::vector<LedColor>(21, LedColor{1, 2, 3, true}));
    EXPECT_EQ(
        kb.run(kb.sdk.lightingController().setLightingDirectDrive(LightingArea::Keyboard, frame)),
        (GridShape{6, 21}));
    kb.clock.advance(10);

    int written = 0;
    for (const auto& record : kb.keyboard->traffic()) {
        EXPECT_EQ(record.direction, sim::TrafficRecord::Direction::ToKeyboard);
        ++written;
    }
    EXPECT_EQ(written, 9);
    EXPECT_EQ(kb.area(0).driven[125], (LedColor{1, 2, 3, true}));
    // The stored custom colours are untouched.
    EXPECT_EQ(kb.area(0).leds[125], LedColor{});
}

TEST(LightingPart, LightingIsKeptPerProfileAndResetWithItsScope) {
    LightingFlow kb(doubleLitModel());
    kb.run(kb.sdk.lightingController().setLightingBase(
        base(LightingArea::Keyboard, LightingSwitch::OpenDown, 5), LampKind::DoubleLighting));

    kb.keyboard->state().profileSlot = 1;
    EXPECT_EQ(kb.run(kb.sdk.lightingController().getLightingBase(LightingArea::Keyboard,
                                                                 LampKind::DoubleLighting))
                  .open,
              LightingSwitch::Open);
    kb.keyboard->state().profileSlot = 0;
    EXPECT_EQ(kb.run(kb.sdk.lightingController().getLightingBase(LightingArea::Keyboard,
                                                                 LampKind::DoubleLighting))
                  .mode,
              5);

    kb.keyboard->state().factoryReset(valueOf(enums::RestoreScope::Macro));
    EXPECT_EQ(kb.area(0).base.mode, 5);
    kb.keyboard->state().factoryReset(valueOf(enums::RestoreScope::Lighting));
    EXPECT_EQ(kb.area(0).base.mode, 0);
    EXPECT_EQ(kb.area(0).base.open, LightingSwitch::Open);
}

TEST(LightingPart, KeyboardsOwnLightKeysReportTheNewBase) {
    LightingFlow kb(doubleLitModel());
    std::vector<LightingBase> events;
    kb.sdk.deviceBase().events().lightingBase.subscribe(
        [&](const LightingBase& event) { events.push_back(event); });
    // The double-lighting query tells the link how to read the main area's state.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getDoubleLighting()), 1);
    kb.run(kb.sdk.lightingController().setLightingBase(
        base(LightingArea::Keyboard, LightingSwitch::OpenUp), LampKind::DoubleLighting));
    kb.keyboard->clearTraffic();

    ASSERT_TRUE(sim::setLightingModeOnKeyboard(*kb.keyboard, 3));
    kb.clock.advance(10);

    const auto& traffic = kb.keyboard->traffic();
    ASSERT_EQ(traffic.size(), 1u);
    EXPECT_TRUE(traffic[0].unsolicited);
    EXPECT_EQ(traffic[0].data, toBytes(buildFrame({5, 1, 0, 0, 2, 3, 70, 30, 1, 4})));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (LightingBase{LightingArea::Keyboard, LightingSwitch::OpenUp, 3, 70, 30,
                                       LightingDirection::Backward, 4}));

    ASSERT_TRUE(sim::switchLightingOnKeyboard(*kb.keyboard, false, 1));
    kb.clock.advance(10);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].area, LightingArea::Decorate1);
    EXPECT_EQ(events[1].open, LightingSwitch::Close);
    EXPECT_EQ(kb.run(kb.sdk.lightingController().getLightingBase(LightingArea::Decorate1)).open,
              LightingSwitch::Close);

    EXPECT_FALSE(sim::setLightingModeOnKeyboard(*kb.keyboard, 1, 5)); // no such area
}

} // namespace
} // namespace vantrel
