// Key map writes over a virtual keyboard: the layer-switch rule, restoring the factory defaults,
// the WIN/MAC switch with its reload, and failed writes leaving the model as it was; and a
// hostile keyboard (reports of its own in the middle of reads and writes, a refused system
// switch) leaving every key as the keyboard holds it.

#include "store_bench.h"

#include "features/device/system_switch.h"
#include "sim/global_part.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Setting a key code and the system setting are both command 4; the class in front tells them
// apart, {3, 4, ...} and {2, 4, ...}.
constexpr std::uint8_t kLayoutClass = 3;
constexpr std::uint8_t kSetKeyCode = 4;
constexpr std::uint8_t kGlobalClass = 2;
constexpr std::uint8_t kSystemSetting = 4;
constexpr std::uint8_t kWrite = 2;
// The system numbers serve both as the byte sent to the keyboard and as the first index of keyMaps
// and customKeys.
constexpr int kWin = 0;
constexpr int kMac = 1;
// More lost requests than the link's retries.
constexpr int kLostForGood = 100;

// The code goes low byte first: 0xF101 on layer 1 at (2, 5) gives {3, 4, 1, 2, 5, 0x01, 0xF1}. The
// frame names no system, so the keyboard stores the code for the system in force.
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
    // Each request is cut to the length of the matching frame helper, 7 bytes for a key code and 4
    // for a system switch, so the lists can be compared with ==. Reads of the system setting are
    // left out because their third byte is not the write mark.
    std::vector<Bytes> writes;
    for (const Bytes& request : requests) {
        if (startsWith(request, {kLayoutClass, kSetKeyCode}))
            writes.emplace_back(request.begin(), request.begin() + 7);
        else if (startsWith(request, {kGlobalClass, kSystemSetting, kWrite}))
            writes.emplace_back(request.begin(), request.begin() + 4);
    }
    return writes;
}

// The keyboard answers every request this long after it (the reports in between are the
// danger: a report that came first was once taken for the answer).
constexpr qint64 kLatencyMs = 3;

// Sends a mode notice (10, 1, 1, mode) every `everyMs` of virtual time while it lives.
class NoticeFlood {
public:
    NoticeFlood(VirtualClock& clock, sim::VirtualKeyboard& keyboard, qint64 everyMs)
        : m_clock(clock), m_keyboard(keyboard), m_everyMs(everyMs) {
        // Only schedules: the first notice comes after everyMs, not at once.
        next();
    }
    // A callback may still be waiting in the clock when the flood ends. Clearing the shared flag
    // turns it into one that does nothing.
    ~NoticeFlood() { *m_running = false; }
    int sent() const { return m_sent; }

private:
    void next() {
        // The callback holds its own share of the flag, which therefore outlives the object. The
        // flag has to be tested before any member is touched, as this may be gone by then.
        m_clock.schedule(m_everyMs, [this, running = m_running] {
            if (!*running)
                return;
            m_keyboard.sendModeNotice(1);
            ++m_sent;
            // Each notice schedules the next, so at 20 ms they come at 20, 40, 60 and so on until
            // the flood is destroyed.
            next();
        });
    }

    VirtualClock& m_clock;
    sim::VirtualKeyboard& m_keyboard;
    qint64 m_everyMs;
    int m_sent = 0;
    std::shared_ptr<bool> m_running = std::make_shared<bool>(true);
};

// The keyboard's global settings, except that a system switch is refused: the answer names the
// system still in force and nothing changes.
class RefusingSystemSwitch : public sim::CommandPart {
public:
    // Takes ownership of the real part and passes on everything but the system switch.
    explicit RefusingSystemSwitch(std::unique_ptr<sim::CommandPart> global)
        : m_global(std::move(global)) {}
    // Reports the wrapped part's class, so that requests of that class are handed to this one.
    int commandClass() const override { return m_global->commandClass(); }
    std::vector<Frame> handle(const Frame& request, sim::KeyboardContext& ctx) override {
        constexpr std::uint8_t kSystemSetting = 4;
        constexpr std::uint8_t kWrite = 2;
        // Reads of the system setting go to the real part as well; only its writes are refused.
        if (request[1] != kSystemSetting || request[2] != kWrite)
            return m_global->handle(request, ctx);
        // The echo is a well-formed answer to the request, and only byte 3 tells the refusal.
        // Asked for MAC while WIN is in force, it answers {2, 4, 2, 0} where an accepted switch
        // would name 1.
        Frame answer = sim::echoFrame(request);
        answer[2] = kWrite;
        answer[3] = std::uint8_t(ctx.state().systemType);
        return {answer};
    }

private:
    std::unique_ptr<sim::CommandPart> m_global;
};

// Every test starts with the page open and the factory defaults read. The helpers reach both
// sides: the store through keyboard(), and the simulated keyboard's own memory through profile()
// and factory().
class KeyboardEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.connectAndOpen());
        bench.settle(); // the factory defaults are read once the page is idle
    }

    KeyboardStore& keyboard() { return bench.session->keyboard(); }
    // A reference into the simulated keyboard, so a test can change a key map without any traffic
    // and without the store knowing.
    sim::Profile& profile() {
        auto& state = bench.keyboard()->state();
        return state.profiles.profile(state.profileSlot);
    }
    const sim::KeyGrid& factory(int system, int layer) {
        return bench.keyboard()->state().profiles.layout().defaults(system, layer);
    }
    // Hands over the advanced key store as well, so its records can follow the layer change.
    void selectLayer(int layer) {
        bench.run(keyboard().changeLayer(layer, &bench.session->highLevelKey()));
    }
    // The codes the store shows for the current layer, as the keyboard's grid.
    sim::KeyGrid shownCodes() {
        // Each code is placed by the row and col of its record, and cells without a record stay 0.
        // The result has the type of the keyboard's key maps and compares with them directly.
        sim::KeyGrid grid{};
        for (const auto& row : keyboard().keyboardLayout())
            for (const KeyRecord& key : row)
                grid[std::size_t(key.row)][std::size_t(key.col)] = std::uint16_t(key.keyValue);
        return grid;
    }

    StoreBench bench{"vantrel75"};
};

// One layer to edit, the code to put there and the exact writes expected, in order.
struct LayerSwitchCase {
    int layer;
    int code;
    std::vector<Bytes> frames;
};

TEST_F(KeyboardEdit, LayerSwitchClearsTheLayersAboveOnly) {
    const int row = 2;
    const int col = 5;
    // On layer 1 the switch code is followed by code 1 on layers 2 and 3. Layer 3 is the top one,
    // so its single write has nothing to clear.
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

        // The key and then the code are only noted in the store; nothing is sent before
        // setKeyCode.
        keyboard().updateSelectKey(row, col);
        keyboard().updateSelectKeycode(c.code);
        EXPECT_FALSE(bench.run(keyboard().setKeyCode(kWin))); // no answer for a layer switch

        EXPECT_EQ(writesIn(requestsTo(*bench.keyboard())), c.frames);
        // The layer below the edited one must keep its code, or the way to the switch key would
        // change with it.
        EXPECT_EQ(profile().keyMaps[kWin][0][row][col], layer0Before);
        EXPECT_EQ(profile().keyMaps[kWin][c.layer][row][col], c.code);
        const KeyRecord& record = keyboard().keyboardLayout()[row][col];
        EXPECT_EQ(record.keyValue, c.code);
        // The code is held twice: keyValue for the layer on show and customKeys for each system
        // and layer. Both have to follow the write.
        EXPECT_EQ(record.customKeys[kWin][c.layer].bindKeyValue, c.code);
        // Runs for layers 2 and 3 in the first case and not at all in the second.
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
    // A plain code yields the keyboard's answer, unlike the layer switch above.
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
    // One changed key per system, on different layers, so that a restore covering only the current
    // system or layer would be caught.
    profile().keyMaps[kWin][0][1][1] = 0x55;
    profile().keyMaps[kMac][2][3][4] = 0x1234;
    bench.keyboard()->clearTraffic();
    Spy progress(&keyboard(), &KeyboardStore::restoreProgress);

    bench.run(keyboard().restoreDefaultLayout(kWin));

    std::vector<Bytes> expected;
    // Key code frames carry no system, so each round begins with the switch that decides which
    // maps the codes land in. WIN comes last and is thus in force again at the end.
    for (const int system : {kMac, kWin}) {
        expected.push_back(systemWriteFrame(system));
        // The layers of one key are written together before the next column, and the comparison
        // below holds the restore to that order.
        for (int row = 0; row < kKeyRows; ++row)
            for (int col = 0; col < kKeyCols; ++col)
                for (int layer = 0; layer < kKeyLayers; ++layer)
                    expected.push_back(
                        setKeyCodeFrame(layer, row, col, factory(system, layer)[row][col]));
    }
    const std::vector<Bytes> writes = writesIn(requestsTo(*bench.keyboard()));
    // 2 systems x 6 rows x 21 columns x 4 layers make 1008 key codes, plus one system switch for
    // each system.
    EXPECT_EQ(writes.size(), 1010u);
    EXPECT_EQ(writes, expected);

    for (int system = 0; system < kKeySystemCount; ++system)
        for (int layer = 0; layer < kKeyLayers; ++layer)
            EXPECT_EQ(profile().keyMaps[system][layer], factory(system, layer))
                << "system " << system << " layer " << layer;
    EXPECT_EQ(bench.keyboard()->state().systemType, kWin);
    ASSERT_GT(progress.count(), 0);
    const QVariantList last = progress.at(progress.count() - 1);
    // Progress counts the key codes alone, so it ends at 1008 of 1008 without the two switches.
    EXPECT_EQ(last.at(0).toInt(), 1008);
    EXPECT_EQ(last.at(1).toInt(), 1008);
    EXPECT_EQ(keyboard().getKeycode(1, 1), factory(kWin, 0)[1][1]);
}

TEST_F(KeyboardEdit, SystemSwitchReloadsLayerZeroOfTheNewSystem) {
    // Starts away from layer 0, so that the return to it can be seen.
    selectLayer(2);
    // Put straight into the keyboard's MAC map: the store can show 0x77 only by reading that map
    // after the switch.
    profile().keyMaps[kMac][0][1][1] = 0x77;
    bench.keyboard()->clearTraffic();

    bench.run(switchSystem(*bench.session, QStringLiteral("MAC")));

    const std::vector<Bytes> requests = requestsTo(*bench.keyboard());
    const long write = firstIndexOf(requests, systemWriteFrame(kMac));
    const long style = firstIndexOf(requests, {kLayoutClass, 5, 0});
    const long layer0 = firstIndexOf(requests, {kLayoutClass, 1, 0, 0});
    // Stops if the switch was never sent, since the order checks below mean something only when it
    // was found.
    ASSERT_GE(write, 0);
    // The reads must follow the write, because the keyboard answers them for the system in force
    // at that moment.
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
    // Every retry is lost too, so the write ends in a timeout instead of a late success.
    bench.keyboard()->stayQuietFor(kLostForGood);
    EXPECT_EQ(failureOf(bench.clock, keyboard().setKeyCode(kWin)), "timeout");
    // Lets the keyboard answer again, so the next step starts with a working link and sets its own
    // losses.
    bench.keyboard()->stayQuietFor(0);
    // The failure is told twice, by the awaited call and by one signal, while the layout stays as
    // it was.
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

TEST_F(KeyboardEdit, ReportsOfItsOwnDuringALoadLeaveEveryKeyAsTheKeyboardHoldsIt) {
    profile().keyMaps[kWin][0][2][5] = 0x1E; // not a factory code, so a shift would show
    profile().keyMaps[kWin][1][0][3] = 0x55;
    // With 3 ms between request and answer, a notice can arrive while a request is still waiting.
    bench.keyboard()->setLatency(kLatencyMs);

    NoticeFlood flood(bench.clock, *bench.keyboard(), 20);
    // Opening the page again reads the maps anew, which brings the two codes planted above into
    // the store.
    ASSERT_TRUE(bench.run(bench.session->openPage()));
    EXPECT_EQ(shownCodes(), profile().keyMaps[kWin][0]);
    selectLayer(1);
    EXPECT_EQ(shownCodes(), profile().keyMaps[kWin][1]);
    // Makes sure notices did come during the reads; without them the test would prove nothing.
    EXPECT_GT(flood.sent(), 10);
}

TEST_F(KeyboardEdit, ReportsOfItsOwnDuringARestoreLeaveTheFactoryMaps) {
    profile().keyMaps[kWin][1][2][5] = 0x1E;
    profile().keyMaps[kMac][0][1][1] = 0x55;
    bench.keyboard()->setLatency(kLatencyMs);

    {
        // The inner block ends the flood before the maps are checked.
        NoticeFlood flood(bench.clock, *bench.keyboard(), 20);
        bench.run(keyboard().restoreDefaultLayout(kWin));
        // 1010 writes answered after 3 ms each, one after another, take about 3000 ms, which
        // leaves room for some 150 notices at 20 ms.
        EXPECT_GT(flood.sent(), 100);
    }
    for (int system = 0; system < kKeySystemCount; ++system)
        for (int layer = 0; layer < kKeyLayers; ++layer)
            EXPECT_EQ(profile().keyMaps[system][layer], factory(system, layer))
                << "system " << system << " layer " << layer;
    EXPECT_EQ(bench.keyboard()->state().systemType, kWin);
}

TEST_F(KeyboardEdit, RefusedSystemSwitchFailsTheRestoreBeforeAnyKeyIsWritten) {
    profile().keyMaps[kWin][0][1][1] = 0x55;
    const auto keyMapsBefore = profile().keyMaps;
    // Built on the keyboard's own state, so the requests passed on to it still work on the real
    // settings.
    auto global = std::make_unique<sim::GlobalPart>(bench.keyboard()->state());
    bench.keyboard()->addPart(std::make_unique<RefusingSystemSwitch>(std::move(global)));
    bench.keyboard()->clearTraffic();
    Spy failed(&keyboard(), &KeyboardStore::writeFailed);

    // Watched and not run, so that the error can be looked at afterwards; settling then drives the
    // restore to its end.
    const auto outcome = watch(keyboard().restoreDefaultLayout(kWin));
    bench.settle();
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(errorKindOf(outcome->error), ErrorKind::Refused);
    EXPECT_EQ(failed.count(), 1);
    // The first switch asks for MAC while the keyboard stays on WIN. Going on regardless would
    // write the MAC codes into the WIN maps, so the restore must stop before its first key.
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard()), {kLayoutClass, kSetKeyCode}), 0);
    // The planted 0x55 is still there as well: a restore that cannot start changes nothing.
    EXPECT_EQ(profile().keyMaps, keyMapsBefore);
}

} // namespace
