// Key map writes over a virtual keyboard: the layer-switch rule, restoring the factory defaults,
// the WIN/MAC switch with its reload, and failed writes leaving the model as it was.

#include "store_bench.h"

#include "features/device/system_switch.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr std::uint8_t kLayoutClass = 3;
constexpr std::uint8_t kSetKeyCode = 4;
constexpr std::uint8_t kGlobalClass = 2;
constexpr std::uint8_t kSystemSetting = 4;
constexpr std::uint8_t kWrite = 2;
constexpr int kWin = 0;
constexpr int kMac = 1;
// More lost requests than the link's retries.
constexpr int kLostForGood = 100;

Bytes setKeyCodeFrame(int layer, int row, int col, int code) {
    return {kLayoutClass,           kSetKeyCode,       std::uint8_t(layer),
            std::uint8_t(row),      std::uint8_t(col), std::uint8_t(code & 0xFF),
            std::uint8_t(code >> 8)};
}

Bytes systemWriteFrame(int system) {
    return {kGlobalClass, kSystemSetting, kWrite, std::uint8_t(system)};
}

// The writes among the requests: key codes and system switches, in order.
std::vector<Bytes> writesIn(const std::vector<Bytes>& requests) {
    std::vector<Bytes> writes;
    for (const Bytes& request : requests) {
        if (startsWith(request, {kLayoutClass, kSetKeyCode}))
            writes.emplace_back(request.begin(), request.begin() + 7);
        else if (startsWith(request, {kGlobalClass, kSystemSetting, kWrite}))
            writes.emplace_back(request.begin(), request.begin() + 4);
    }
    return writes;
}

class KeyboardEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.connectAndOpen());
        bench.settle(); // the factory defaults are read once the page is idle
    }

    KeyboardStore& keyboard() { return bench.session->keyboard(); }
    sim::Profile& profile() {
        auto& state = bench.keyboard()->state();
        return state.profiles.profile(state.profileSlot);
    }
    const sim::KeyGrid& factory(int system, int layer) {
        return bench.keyboard()->state().profiles.layout().defaults(system, layer);
    }
    void selectLayer(int layer) {
        bench.run(keyboard().changeLayer(layer, &bench.session->highLevelKey()));
    }

    StoreBench bench{"vantrel75"};
};

struct LayerSwitchCase {
    int layer;
    int code;
    std::vector<Bytes> frames;
};

TEST_F(KeyboardEdit, LayerSwitchClearsTheLayersAboveOnly) {
    const int row = 2;
    const int col = 5;
    const std::vector<LayerSwitchCase> cases = {
        {1,
         0xF101,
         {setKeyCodeFrame(1, row, col, 0xF101), setKeyCodeFrame(2, row, col, 1),
          setKeyCodeFrame(3, row, col, 1)}},
        {3, 0xF103, {setKeyCodeFrame(3, row, col, 0xF103)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        selectLayer(c.layer);
        const int layer0Before = profile().keyMaps[kWin][0][row][col];
        bench.keyboard()->clearTraffic();

        keyboard().updateSelectKey(row, col);
        keyboard().updateSelectKeycode(c.code);
        EXPECT_FALSE(bench.run(keyboard().setKeyCode(kWin))); // no answer for a layer switch

        EXPECT_EQ(writesIn(requestsTo(*bench.keyboard())), c.frames);
        EXPECT_EQ(profile().keyMaps[kWin][0][row][col], layer0Before);
        EXPECT_EQ(profile().keyMaps[kWin][c.layer][row][col], c.code);
        const KeyRecord& record = keyboard().keyboardLayout()[row][col];
        EXPECT_EQ(record.keyValue, c.code);
        EXPECT_EQ(record.customKeys[kWin][c.layer].bindKeyValue, c.code);
        for (int above = c.layer + 1; above < kKeyLayers; ++above) {
            EXPECT_EQ(profile().keyMaps[kWin][above][row][col], 1);
            EXPECT_EQ(record.customKeys[kWin][above].bindKeyValue, 1);
        }
    }
}

TEST_F(KeyboardEdit, PlainCodeIsWrittenOnTheCurrentLayer) {
    selectLayer(2);
    bench.keyboard()->clearTraffic();
    keyboard().updateSelectKey(1, 3);
    keyboard().updateSelectKeycode(0x1E);
    const auto answer = bench.run(keyboard().setKeyCode(kWin));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->keycode, 0x1E);
    EXPECT_EQ(writesIn(requestsTo(*bench.keyboard())),
              std::vector<Bytes>{setKeyCodeFrame(2, 1, 3, 0x1E)});
    EXPECT_EQ(keyboard().getKeycode(1, 3), 0x1E);

    // The combination editor writes at the first selected key.
    keyboard().setActiveKeys({"3-4", "1-3"});
    bench.run(keyboard().setCombineKeyCode(0x1504, kWin));
    EXPECT_EQ(profile().keyMaps[kWin][2][3][4], 0x1504);
    EXPECT_EQ(keyboard().getKeycode(3, 4), 0x1504);
}

TEST_F(KeyboardEdit, RestoreWritesTheOtherSystemFirstAndLeavesTheFactoryMaps) {
    profile().keyMaps[kWin][0][1][1] = 0x55;
    profile().keyMaps[kMac][2][3][4] = 0x1234;
    bench.keyboard()->clearTraffic();
    Spy progress(&keyboard(), &KeyboardStore::restoreProgress);

    bench.run(keyboard().restoreDefaultLayout(kWin));

    std::vector<Bytes> expected;
    for (const int system : {kMac, kWin}) {
        expected.push_back(systemWriteFrame(system));
        for (int row = 0; row < kKeyRows; ++row)
            for (int col = 0; col < kKeyCols; ++col)
                for (int layer = 0; layer < kKeyLayers; ++layer)
                    expected.push_back(
                        setKeyCodeFrame(layer, row, col, factory(system, layer)[row][col]));
    }
    const std::vector<Bytes> writes = writesIn(requestsTo(*bench.keyboard()));
    EXPECT_EQ(writes.size(), 1010u);
    EXPECT_EQ(writes, expected);

    for (int system = 0; system < kKeySystemCount; ++system)
        for (int layer = 0; layer < kKeyLayers; ++layer)
            EXPECT_EQ(profile().keyMaps[system][layer], factory(system, layer))
                << "system " << system << " layer " << layer;
    EXPECT_EQ(bench.keyboard()->state().systemType, kWin);
    ASSERT_GT(progress.count(), 0);
    const QVariantList last = progress.at(progress.count() - 1);
    EXPECT_EQ(last.at(0).toInt(), 1008);
    EXPECT_EQ(last.at(1).toInt(), 1008);
    EXPECT_EQ(keyboard().getKeycode(1, 1), factory(kWin, 0)[1][1]);
}

TEST_F(KeyboardEdit, SystemSwitchReloadsLayerZeroOfTheNewSystem) {
    selectLayer(2);
    profile().keyMaps[kMac][0][1][1] = 0x77;
    bench.keyboard()->clearTraffic();

    bench.run(switchSystem(*bench.session, QStringLiteral("MAC")));

    const std::vector<Bytes> requests = requestsTo(*bench.keyboard());
    const long write = firstIndexOf(requests, systemWriteFrame(kMac));
    const long style = firstIndexOf(requests, {kLayoutClass, 5, 0});
    const long layer0 = firstIndexOf(requests, {kLayoutClass, 1, 0, 0});
    ASSERT_GE(write, 0);
    EXPECT_GT(style, write);
    EXPECT_GT(layer0, style);
    EXPECT_EQ(countOf(requests, {kLayoutClass, 1, 2}), 0); // the old layer is not read
    EXPECT_EQ(bench.keyboard()->state().systemType, kMac);
    EXPECT_EQ(bench.session->global().state().system, "MAC");
    EXPECT_EQ(keyboard().fnLayer(), 0);
    EXPECT_EQ(keyboard().keyboardLayout()[1][1].keyValue, 0x77);
    EXPECT_EQ(keyboard().keyboardLayout()[1][1].customKeys[kMac][0].bindKeyValue, 0x77);
}

TEST_F(KeyboardEdit, FailedWritesKeepThePreviousState) {
    const KeyboardLayout before = keyboard().keyboardLayout();
    Spy failed(&keyboard(), &KeyboardStore::writeFailed);

    keyboard().updateSelectKey(2, 5);
    keyboard().updateSelectKeycode(0x1E);
    bench.keyboard()->stayQuietFor(kLostForGood);
    EXPECT_EQ(failureOf(bench.clock, keyboard().setKeyCode(kWin)), "timeout");
    bench.keyboard()->stayQuietFor(0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "timeout");
    EXPECT_EQ(keyboard().keyboardLayout(), before);

    // A system switch whose write is lost changes neither store.
    bench.keyboard()->stayQuietFor(kLostForGood);
    EXPECT_EQ(failureOf(bench.clock, switchSystem(*bench.session, QStringLiteral("MAC"))),
              "timeout");
    EXPECT_EQ(bench.session->global().state().system, "WIN");
    EXPECT_EQ(keyboard().keyboardLayout(), before);
}

} // namespace
