// The quick load against the full load: on every virtual model, with key maps, travels, advanced
// keys, macros and lighting drawn from a seeded generator, both loads leave every store field
// equal, and the quick one needs at most 40 % of the exchanges.

#include "store_bench.h"

#include "device/controllers/higher_key_controller.h"
#include "device/controllers/lighting_controller.h"
#include "device/controllers/macro_controller.h"

#include <gtest/gtest.h>

#include <random>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// All random values come from one seeded engine, so a run can be repeated with the same standard
// library. The values depend on the order of the draws: an added or moved draw changes everything
// drawn after it.
class Draw {
public:
    explicit Draw(unsigned seed) : m_engine(seed) {}
    // Both ends are included, and low must not be greater than high.
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(m_engine);
    }
    // The draw runs from 1 to 100, so 25 is true for 25 of the 100 values, 0 is never true and 100
    // always is.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // Whole hundredths are drawn and then divided, which gives travels from 0.10 to 3.80 in steps
    // of 0.01.
    double travel() { return between(10, 380) / 100.0; }

private:
    // Each draw advances this state, so helpers take the Draw by reference; a copy would hand out
    // the same values a second time.
    std::mt19937 m_engine;
};

// Key maps of all four layers and every travel record, straight into the keyboard's memory.
void scrambleKeysAndTravels(sim::KeyboardState& state, Draw& draw) {
    // Only the profile in use, and in it only the key maps of the current system type, are
    // changed. Both are references into the keyboard's memory, so the assignments below take
    // effect without a request.
    sim::Profile& profile = state.profiles.profile(state.profileSlot);
    auto& maps = profile.keyMaps[std::size_t(state.systemType)];
    for (int row = 0; row < kKeyGridRows; ++row)
        for (int col = 0; col < kKeyGridColumns; ++col) {
            // About a quarter of the codes become 0, separately in each layer, so a key can have a
            // code in one layer and none in another.
            for (auto& layer : maps)
                layer[std::size_t(row)][std::size_t(col)] =
                    draw.chance(25) ? 0 : std::uint16_t(draw.between(4, 0xE7));
            TravelRecord& travel = profile.travel[std::size_t(row)][std::size_t(col)];
            travel.mode = draw.between(0, 1);
            travel.normalPress = draw.travel();
            travel.normalRelease = draw.travel();
            travel.rtFirstTouch = draw.travel();
            travel.rtPress = draw.travel();
            travel.rtRelease = draw.travel();
        }
}

QCoro::Task<void> writeAdvancedKeys(DeviceSdk& sdk, const sim::KeyboardState& state, Draw& draw) {
    // The codes are those of the first layer as they stand in the keyboard's memory, so the key
    // maps must be scrambled before this runs.
    const auto& codes =
        state.profiles.profile(state.profileSlot).keyMaps[std::size_t(state.systemType)][0];
    for (int row = 0; row < kKeyGridRows; ++row)
        for (int col = 0; col < kKeyGridColumns; ++col) {
            // Keys without a code are passed over and, since the test stops there, use up no draw.
            // About 15 in 100 of the others get an advanced key.
            if (codes[std::size_t(row)][std::size_t(col)] == 0 || !draw.chance(15))
                continue;
            // Both values are drawn before the kind is chosen, so the two kinds use the same
            // number of draws.
            const int code = draw.between(4, 0xE7);
            const int time = draw.between(100, 500);
            if (draw.chance(50))
                co_await sdk.higherKeyController().setHigherKeyTGL(row, col, {code, time});
            else
                co_await sdk.higherKeyController().setHigherKeyMT(row, col,
                                                                  {{code, code + 1}, time});
        }
}

QCoro::Task<void> writeMacros(DeviceSdk& sdk, Draw& draw) {
    for (int id = 0; id < 3; ++id) {
        std::vector<MacroAction> actions;
        const int count = draw.between(1, 6);
        // Entries alternate between 1 and 0, so an odd count ends on a 1 with no 0 after it. The
        // values in braces are evaluated from left to right, which keeps the order of the draws
        // fixed.
        for (int i = 0; i < count; ++i)
            actions.push_back({i % 2 == 0 ? 1 : 0, draw.between(1, 300), draw.between(4, 0xE7)});
        const MacroModeRecord header{id, true, int(actions.size()), draw.between(1, 9),
                                     draw.between(0, 2)};
        co_await sdk.macroController().setMacroMode(header);
        co_await sdk.macroController().setMacroData(id, 0, actions);
    }
}

QCoro::Task<void> writeLighting(DeviceSdk& sdk, Draw& draw) {
    LightingBase base;
    base.open = enums::LightingSwitch::Open;
    base.mode = draw.between(0, 5);
    base.luminance = draw.between(0, 100);
    base.speed = draw.between(0, 100);
    base.selectStaticColor = draw.between(0, 6);
    co_await sdk.lightingController().setLightingBase(base);
    // The braces matter here too: three draws passed as ordinary function arguments could be
    // evaluated in any order.
    const ColorCorrection correction{draw.between(0, 255), draw.between(0, 255),
                                     draw.between(0, 255)};
    co_await sdk.lightingController().setLightingColorCorrection(enums::LightingArea::Keyboard,
                                                                 correction);
}

// The steps must stay in this order, because the advanced keys are chosen from the scrambled key
// maps. The arguments are references held across suspensions, so the caller has to keep them alive
// until the task is done.
QCoro::Task<void> scramble(DeviceSdk& sdk, sim::VirtualKeyboard& keyboard, Draw& draw) {
    scrambleKeysAndTravels(keyboard.state(), draw);
    co_await writeAdvancedKeys(sdk, keyboard.state(), draw);
    co_await writeMacros(sdk, draw);
    co_await writeLighting(sdk, draw);
}

// Opens the device page with a fresh session; yields the number of requests the load sent.
long loadWith(StoreBench& bench, bool quick) {
    // A new session starts with empty stores, so nothing from an earlier load can hide a field
    // that this one fails to fill. The assignment destroys the session held before; a caller who
    // still needs it must move it out first.
    bench.session = std::make_unique<DeviceSession>(*bench.sdk, bench.clock);
    bench.session->setQuickLoad(quick);
    EXPECT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    EXPECT_TRUE(bench.run(bench.session->device().getProtocolVersion()));
    // Connecting and reading the version cost the same in both modes, so their requests are
    // dropped and only those of the page load are counted.
    bench.keyboard()->clearTraffic();
    EXPECT_TRUE(bench.run(bench.session->openPage()));
    return long(requestsTo(*bench.keyboard()).size());
}

void expectSameStores(const DeviceSession& full, const DeviceSession& quick) {
    const KeyboardLayout& fullMap = full.keyboard().keyboardLayout();
    const KeyboardLayout& quickMap = quick.keyboard().keyboardLayout();
    // The sizes are asserted because the loops index both maps with the bounds of the full one. A
    // failed assertion leaves only this function; the caller carries on.
    ASSERT_EQ(fullMap.size(), quickMap.size());
    for (std::size_t row = 0; row < fullMap.size(); ++row) {
        ASSERT_EQ(fullMap[row].size(), quickMap[row].size());
        for (std::size_t col = 0; col < fullMap[row].size(); ++col) {
            const KeyRecord& a = fullMap[row][col];
            const KeyRecord& b = quickMap[row][col];
            const std::string at = std::to_string(row) + "-" + std::to_string(col);
            // The main parts of a record are compared one by one so that a failure names the part
            // that differs; the comparison of the whole record then covers the remaining fields.
            EXPECT_EQ(a.keyValue, b.keyValue) << at;
            EXPECT_TRUE(a.customKeys == b.customKeys) << "layer codes of " << at;
            EXPECT_TRUE(a.performance == b.performance) << "travel of " << at;
            EXPECT_TRUE(a.advancedKeys == b.advancedKeys) << "advanced keys of " << at;
            EXPECT_TRUE(a == b) << "key record " << at;
            // The performance store keeps its own records by position, so equal key maps alone
            // would not show that it was filled.
            EXPECT_TRUE(full.performance().travel(int(row), int(col)) ==
                        quick.performance().travel(int(row), int(col)))
                << "performance store at " << at;
        }
    }
    EXPECT_TRUE(full.keyboard().keyLayoutStyle() == quick.keyboard().keyLayoutStyle());
    EXPECT_TRUE(full.macro().macroData() == quick.macro().macroData());

    const LightingState& lightA = full.lighting().state();
    const LightingState& lightB = quick.lighting().state();
    EXPECT_EQ(lightA.area, lightB.area);
    EXPECT_EQ(lightA.areaIndex, lightB.areaIndex);
    EXPECT_EQ(lightA.lamp, lightB.lamp);
    EXPECT_TRUE(lightA.base == lightB.base);
    EXPECT_EQ(lightA.staticColors, lightB.staticColors);
    EXPECT_TRUE(lightA.colorCorrection == lightB.colorCorrection);

    const GlobalState& globalA = full.global().state();
    const GlobalState& globalB = quick.global().state();
    EXPECT_EQ(globalA.system, globalB.system);
    EXPECT_EQ(globalA.configList, globalB.configList);
    EXPECT_EQ(globalA.currentConfig, globalB.currentConfig);
    EXPECT_EQ(globalA.configNames, globalB.configNames);
    EXPECT_EQ(globalA.rtPrecision, globalB.rtPrecision);
    EXPECT_EQ(globalA.lightingSleepTime, globalB.lightingSleepTime);
    EXPECT_EQ(globalA.lightingAreaTotal, globalB.lightingAreaTotal);
    EXPECT_EQ(globalA.isDoubleLighting, globalB.isDoubleLighting);
    EXPECT_EQ(globalA.specialLighting, globalB.specialLighting);
    EXPECT_EQ(globalA.macroCount, globalB.macroCount);
    EXPECT_EQ(globalA.macroNumber, globalB.macroNumber);
    EXPECT_EQ(full.device().versionText(), quick.device().versionText());
}

TEST(QuickLoad, LeavesEveryStoreAsTheFullLoadOnEveryModel) {
    unsigned seed = 2101;
    for (const std::string& model : sim::modelNames()) {
        SCOPED_TRACE(model);
        StoreBench bench(model);
        ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
        // Each model gets the next seed, starting at 2101, so the models are loaded with different
        // contents.
        Draw draw(seed++);
        bench.run(scramble(*bench.sdk, *bench.keyboard(), draw));

        const long fullExchanges = loadWith(bench, false);
        // The first session is moved out and stays alive for the comparison while loadWith() puts
        // a second one in its place.
        const std::unique_ptr<DeviceSession> full = std::move(bench.session);
        // Both sessions use the same sdk and keyboard, so the flows of the first are cancelled
        // before the requests of the second are counted.
        full->cancelFlows();
        const long quickExchanges = loadWith(bench, true);

        expectSameStores(*full, *bench.session);
        // Multiplying both sides checks the 40 % in whole numbers without rounding: against 100
        // full exchanges, 40 quick ones pass (400 ≤ 400) and 41 fail (410 > 400).
        EXPECT_LE(quickExchanges * 10, fullExchanges * 4)
            << quickExchanges << " exchanges against " << fullExchanges;
    }
}

} // namespace
