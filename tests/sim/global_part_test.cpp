// Keyboard-wide settings on the virtual keyboard: what each model lists, write-then-read round
// trips, the reports the keyboard sends on its own, and factory reset per scope.

#include "device/sdk_events.h"
#include "keyboard_flow.h"
#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/global_setting_protocol.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vantrel {
namespace {

using namespace enums;
using test::KeyboardFlow;

// What one model must report before anything has been written to it. The fields are compared as
// plain values, so a change to a model's defaults in the simulator has to be repeated here.
struct ModelFacts {
    const char* model;
    GlobalMemberList<ReportRateCode> rates;
    // The rate's own code, not its position in `rates`. The vantrel75 lists four rates, yet R500Hz
    // is answered with 4 in the write test below, which no index into four entries could be.
    int currentRate;
    // In both models the leading number equals the count of entries that follow, 4 with four ids
    // or 0 with none, and the lighting areas are written the same way.
    AxisLibrary axes;
    LightingAreas areas;
    int doubleLighting;
    int specialLighting;
    double precision;
    MacroSpaceInfo macroSpace;
    int sleepMinutes;
    ShellColor shell;
};

class GlobalQueries : public ::testing::TestWithParam<ModelFacts> {};

TEST_P(GlobalQueries, AnswerWhatTheModelOffers) {
    const ModelFacts& f = GetParam();
    // A new keyboard and connection per model, so the answers below are the state a keyboard
    // starts with.
    KeyboardFlow kb(f.model);
    // The controller calls return tasks. `run` carries one to its end and hands back the result,
    // so the requests here go out strictly one after another.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getSystemTypeList()),
              (GlobalMemberList<SystemType>{SystemType::WIN, SystemType::MAC}));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getSystemType()),
              (GlobalSettingValue<SystemType>{SystemType::WIN, 0}));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().GFSRateOfReturnList()), f.rates);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getRateOfReturn()).value, f.currentRate);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfigList()),
              (GlobalMemberList<ConfigSlot>{ConfigSlot::Config1, ConfigSlot::Config2,
                                            ConfigSlot::Config3, ConfigSlot::Config4}));
    // The two parts of a setting are its enum and the raw number behind it, and the number counts
    // from zero: Config1 is 0, Config3 is 2.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfig()),
              (GlobalSettingValue<ConfigSlot>{ConfigSlot::Config1, 0}));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getAxisList()), f.axes);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getLightingArea()), f.areas);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getDoubleLighting()), f.doubleLighting);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getSpecialLighting()), f.specialLighting);
    // The smallest step is a fraction, so it is compared with the few-digit tolerance gtest allows
    // for doubles instead of exactly.
    EXPECT_DOUBLE_EQ(kb.run(kb.sdk.globalSettingController().getRtPrecision()).min, f.precision);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getMacroSpaceInfo()), f.macroSpace);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getLightingSleepTime()), f.sleepMinutes);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getDeviceShellColor()), f.shell);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfigName(ConfigSlot::Config2)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Models, GlobalQueries,
    ::testing::Values(ModelFacts{"vantrel75",
                                 {ReportRateCode::R1KHz, ReportRateCode::R500Hz,
                                  ReportRateCode::R250Hz, ReportRateCode::R125Hz},
                                 3,
                                 {4, {12, 7, 31, 4}},
                                 {2, {{0, 20, 6, 21}, {1, 8, 1, 12}}},
                                 0,
                                 3,
                                 0.001,
                                 {32, 1600},
                                 10,
                                 {0x2B, 0x2D, 0x42}},
                      ModelFacts{"vantrel108",
                                 {ReportRateCode::R8KHz, ReportRateCode::R4KHz,
                                  ReportRateCode::R2KHz, ReportRateCode::R1KHz,
                                  ReportRateCode::R500Hz, ReportRateCode::R250Hz,
                                  ReportRateCode::R125Hz},
                                 0,
                                 {0, {}},
                                 {1, {{0, 18, 6, 21}}},
                                 1,
                                 1,
                                 0.01,
                                 {16, 960},
                                 5,
                                 {0xE8, 0xE8, 0xE6}}));

// The steps share one keyboard and build on each other. Checking the answer to a write is not
// enough, since it could be a mere echo; the read after it shows that the value was kept.
TEST(GlobalSettings, WritesAreAnsweredAndReadBack) {
    KeyboardFlow kb("vantrel75");
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().setSystemType(SystemType::MAC)),
              (GlobalSettingValue<SystemType>{SystemType::MAC, 1}));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getSystemType()),
              (GlobalSettingValue<SystemType>{SystemType::MAC, 1}));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().setRateOfReturn(ReportRateCode::R500Hz)),
              (GlobalSettingValue<ReportRateCode>{ReportRateCode::R500Hz, 4}));
    // A rate the keyboard does not offer is answered with the rate it keeps: the write fails.
    const auto refused = test::errorOf(
        kb.clock, kb.sdk.globalSettingController().setRateOfReturn(ReportRateCode::R8KHz));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), ErrorKind::Refused);
    EXPECT_EQ(refused->text(),
              "The keyboard did not take the report rate R8KHz: it reports R500Hz.");
    // The refused write must leave the earlier R500Hz in place, which is also the rate named in
    // the error text.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getRateOfReturn()),
              (GlobalSettingValue<ReportRateCode>{ReportRateCode::R500Hz, 4}));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().setConfig(ConfigSlot::Config3)),
              (GlobalSettingValue<ConfigSlot>{ConfigSlot::Config3, 2}));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfig()),
              (GlobalSettingValue<ConfigSlot>{ConfigSlot::Config3, 2}));
    // 300 does not fit one byte, so a sleep time cut to its low byte would come back as 44.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().setLightingSleepTime(300)), 300);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getLightingSleepTime()), 300);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().setDeviceShellColor({1, 2, 250})),
              (ShellColor{1, 2, 250}));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getDeviceShellColor()),
              (ShellColor{1, 2, 250}));
    kb.run(kb.sdk.globalSettingController().setDefaultAxis(3));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getDefaultAxis()).at(3), 3);
}

TEST(GlobalSettings, ProfileNamesAreKeptPerSlotAsWritten) {
    KeyboardFlow kb("vantrel75");
    const std::string cjk11 = "配置名称测试用的长名字"; // 11 three-byte characters
    const std::vector<std::pair<ConfigSlot, std::string>> names = {
        {ConfigSlot::Config1, "Gaming"},
        {ConfigSlot::Config2, cjk11},
        {ConfigSlot::Config4, "A 32-byte name, no more, no less"}};
    // All names are written before the first is read, so a slot that overwrote another would be
    // noticed.
    for (const auto& [slot, name] : names)
        kb.run(kb.sdk.globalSettingController().setConfigName(slot, name));
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfigName(ConfigSlot::Config1)),
              "Gaming");
    // The name is 11 x 3 = 33 bytes and the field holds 32. Cutting at 32 would split the eleventh
    // character, so the cut falls back to 30 bytes, which is ten whole characters.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfigName(ConfigSlot::Config2)),
              cjk11.substr(0, 30));
    // Slot 3 was never named. It lies between two written slots, so a name running over or landing
    // one slot off would turn up here.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfigName(ConfigSlot::Config3)), "");
    // This name is exactly 32 bytes long and must come back whole, with no byte given up for a
    // terminator.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfigName(ConfigSlot::Config4)),
              "A 32-byte name, no more, no less");
}

TEST(KeyboardReports, ProfileSwitchedOnTheKeyboardIsReportedAndUsed) {
    KeyboardFlow kb("vantrel75");
    // Changes the key on the first profile only. It marks that profile, so the reads further down
    // can tell which one the keyboard is using.
    kb.run(kb.sdk.keyController().setKeyCode(0, 2, 2, 20));
    std::vector<SwitchConfigEvent> switches;
    std::vector<CustomCommandEvent> notices;
    // The subscriptions must be in place before the keyboard acts, as the reports sent below are
    // handed over when the clock runs.
    kb.sdk.deviceBase().events().switchConfig.subscribe(
        [&](const SwitchConfigEvent& event) { switches.push_back(event); });
    kb.sdk.deviceBase().events().customCommand.subscribe(
        [&](const CustomCommandEvent& event) { notices.push_back(event); });

    kb.keyboard->switchProfileOnKeyboard(2);
    kb.keyboard->sendModeNotice(5);
    // The reports wait on the virtual clock. Without this call the two lists would be checked
    // before anything had been delivered.
    kb.clock.runDue();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].key, "Config3");
    EXPECT_EQ(switches[0].value, 2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].mode, 5);
    const auto& traffic = kb.keyboard->traffic();
    // The traffic also holds the requests and answers of the key write, so just the records
    // flagged as unsolicited are counted: one switch report and one notice.
    const auto unsolicited =
        std::count_if(traffic.begin(), traffic.end(), [](const auto& r) { return r.unsolicited; });
    EXPECT_EQ(unsolicited, 2);

    EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyCode(0, 2, 2)).keycode, 26)
        << "profile 3 holds the factory W";
    kb.keyboard->switchProfileOnKeyboard(0);
    kb.clock.runDue(); // the link takes the first report after a request as its answer
    // Back on the first profile the changed code 20 is there again, so switching neither lost it
    // nor copied it to the other profile.
    EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyCode(0, 2, 2)).keycode, 20);
    // Four profiles are numbered 0 to 3, which makes 4 the first number refused.
    EXPECT_THROW(kb.keyboard->switchProfileOnKeyboard(4), Error);
}

// What a factory reset of one scope restores (true) or keeps (false).
struct ResetCase {
    RestoreScope scope;
    bool keyMap;
    bool travel;
    bool axis;
    bool sleep;
    bool calibration;
    bool settings; // system, rate, profile in use, names, shell colour
};

class FactoryReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(FactoryReset, RestoresWhatItsScopeCoversAndTellsTheOtherParts) {
    const ResetCase& c = GetParam();
    KeyboardFlow kb("vantrel108");
    std::vector<int> heard;
    // Entry 99 is the test's own listener beside those of the keyboard's parts. It records the
    // scope it is called with, so a missing or repeated call shows up in `heard`.
    kb.keyboard->state().resetListeners[99] = [&](int scope) { heard.push_back(scope); };
    // Change everything, on profile 2 and the Mac system.
    kb.run(kb.sdk.globalSettingController().setConfig(ConfigSlot::Config2));
    kb.run(kb.sdk.globalSettingController().setSystemType(SystemType::MAC));
    kb.run(kb.sdk.globalSettingController().setConfigName(ConfigSlot::Config2, "Mine"));
    kb.run(kb.sdk.globalSettingController().setRateOfReturn(ReportRateCode::R125Hz));
    kb.run(kb.sdk.globalSettingController().setLightingSleepTime(42));
    kb.run(kb.sdk.globalSettingController().setDeviceShellColor({9, 9, 9}));
    kb.run(kb.sdk.keyController().setKeyCode(1, 3, 3, 0x4100));
    // Read, change, write back: the fields the test does not care about keep their values. 2.5 and
    // 77 differ from the factory values 1.5 and 0, so a restored record cannot be mistaken for a
    // kept one.
    TravelRecord changed = kb.run(kb.sdk.performanceController().getPerformance(3, 3));
    changed.normalPress = 2.5;
    changed.axisV2Id = 77;
    kb.run(kb.sdk.performanceController().setPerformance(3, 3, changed));
    sim::SensorBoard& sensors = kb.keyboard->state().sensors;
    // The sensors are stepped directly, without the controllers. The steps have to come between
    // open and close, and there must be enough of them for the keys to finish calibrating.
    sensors.open();
    for (int step = 0; step < 3000; ++step)
        sensors.step();
    sensors.close(); // every key calibrated now

    const int scopeValue = valueOf(c.scope);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().GFSRestore(c.scope)),
              (GlobalSettingValue<RestoreScope>{c.scope, scopeValue}));
    // One element means the reset was announced once, with the number of the requested scope.
    EXPECT_EQ(heard, std::vector<int>{scopeValue});

    // These checks must come before the profile and system are chosen again below, or they would
    // read the test's own writes. A kept value is 1, for Config2 and for MAC; a reset gives 0.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfig()).value, c.settings ? 0 : 1);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getSystemType()).value, c.settings ? 0 : 1);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getConfigName(ConfigSlot::Config2)),
              c.settings ? "" : "Mine");
    // 0 is the rate the vantrel108 starts with and 6 is the code of R125Hz, written above.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getRateOfReturn()).value, c.settings ? 0 : 6);
    const ShellColor shell = c.settings ? ShellColor{0xE8, 0xE8, 0xE6} : ShellColor{9, 9, 9};
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getDeviceShellColor()), shell);
    // Sleep time has a flag of its own because it goes with the Lighting scope and not with the
    // other settings; 5 is this model's starting value.
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().getLightingSleepTime()), c.sleep ? 5 : 42);
    // Key map and travel of profile 2 on the Mac system.
    kb.run(kb.sdk.globalSettingController().setConfig(ConfigSlot::Config2));
    kb.run(kb.sdk.globalSettingController().setSystemType(SystemType::MAC));
    // Compares two truth values: the code 0x4100 must still be there exactly when the scope does
    // not cover the key map.
    EXPECT_EQ(kb.run(kb.sdk.keyController().getKeyCode(1, 3, 3)).keycode == 0x4100, !c.keyMap);
    const TravelRecord travel = kb.run(kb.sdk.performanceController().getPerformance(3, 3));
    EXPECT_EQ(travel.normalPress, c.travel ? 1.5 : 2.5);
    // The axis id is restored by two scopes. Axis resets the id and leaves the press point at 2.5,
    // while Performance resets both.
    EXPECT_EQ(travel.axisV2Id, c.travel || c.axis ? 0 : 77);
    // Reads a different key from the one written above, so the flag can only come from the sensor
    // run and not from the travel record that was sent back.
    EXPECT_EQ(kb.run(kb.sdk.performanceController().getPerformance(2, 13)).calibrate,
              c.calibration ? 0 : 1);
}

// The row is the expected behaviour of its scope, so a scope that starts to cover something more
// needs its flag changed here. The scope's name is used as the test name.
INSTANTIATE_TEST_SUITE_P(
    Scopes, FactoryReset,
    ::testing::Values(ResetCase{RestoreScope::All, true, true, true, true, true, true},
                      ResetCase{RestoreScope::Calibration, false, false, false, false, true, false},
                      ResetCase{RestoreScope::Performance, false, true, false, false, false, false},
                      ResetCase{RestoreScope::Lighting, false, false, false, true, false, false},
                      ResetCase{RestoreScope::Layout, true, false, false, false, false, false},
                      ResetCase{RestoreScope::HigherKey, false, false, false, false, false, false},
                      ResetCase{RestoreScope::Macro, false, false, false, false, false, false},
                      ResetCase{RestoreScope::Axis, false, false, true, false, false, false}),
    [](const auto& info) { return std::string(nameOf(info.param.scope)); });

} // namespace
} // namespace vantrel
