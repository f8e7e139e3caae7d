// The device data load over a virtual keyboard: read order, wholesale installation of the key
// map, boot-loader mode and the idle-time reads.

#include "store_bench.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The prefix length decides how much a step matches: {6} takes any request of that class, while
// {5, 1, 0, 1} singles out the palette among the lighting reads that share its first three bytes.
struct Step {
    const char* what;
    Bytes prefix;
};

// The load's reads in the order they must first appear on the wire.
const std::vector<Step> kLoadOrder = {
    {"protocol version", {1, 1}},
    {"identity", {1, 2}},
    {"system type", {2, 4, 1}},
    {"rapid-trigger precision", {2, 12}},
    {"gamepad mode", {16, 1}},
    {"voice parameters", {14, 1}},
    {"layout style", {3, 5}},
    {"key layout", {3, 1}},
    {"key codes", {3, 3}},
    {"travel", {4, 1}},
    {"advanced keys", {6}},
    {"macro space", {2, 14}},
    {"macro headers", {7, 1}},
    {"lighting areas", {2, 8}},
    {"double lighting", {2, 10}},
    {"special lighting", {2, 11}},
    {"lighting base", {5, 1, 0, 0}},
    {"palette", {5, 1, 0, 1}},
    {"colour correction", {5, 1, 0, 2}},
    {"screen", {12, 1}},
    {"lighting sleep", {2, 13, 1}},
    {"profile list", {2, 3, 0}},
    {"current profile", {2, 3, 1}},
    {"wireless info", {13, 1}},
    {"sleep times", {13, 3}},
    {"default key map (idle)", {3, 6}},
};

TEST(DeviceLoad, ReadsEverythingInOrderAndFillsTheStores) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    ASSERT_TRUE(bench.run(bench.session->device().getProtocolVersion()));
    // The version was already read by hand above. Clearing here means that the first {1, 1} found
    // below was sent by openPage itself.
    bench.keyboard()->clearTraffic();
    Spy finished(bench.session.get(), &DeviceSession::loadingFinished);

    const auto names = bench.run(bench.session->openPage());
    ASSERT_TRUE(names);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    bench.settle(); // the idle-time reads

    const auto requests = requestsTo(*bench.keyboard());
    // Each step's first request must lie after the previous step's first one. Starting at -1 lets
    // the first step sit at index 0, and later repeats of a request are not looked at.
    long previous = -1;
    for (const Step& step : kLoadOrder) {
        const long at = firstIndexOf(requests, step.prefix);
        ASSERT_GE(at, 0) << step.what << " was never read";
        EXPECT_GT(at, previous) << step.what << " came too early";
        previous = at;
    }
    // Every key's four layers are read before any advanced key.
    long lastKeyCode = 0;
    // The ordered check above sees only the first key code read. The last one has to be found too,
    // to show that no key code read is left over when the advanced keys begin.
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (startsWith(requests[i], {3, 3}))
            lastKeyCode = long(i);
    EXPECT_LT(lastKeyCode, firstIndexOf(requests, {6}));
    // Six rows of 21 keys with four layers each make 504 single reads, so a skipped or repeated
    // key shows up here.
    EXPECT_EQ(countOf(requests, {3, 3}), 6 * 21 * 4);
    EXPECT_EQ(countOf(requests, {3, 6}), 48);

    DeviceSession& s = *bench.session;
    EXPECT_EQ(s.device().versionText(), "1.1.5.0");
    EXPECT_TRUE(s.device().isthreeDevice());
    ASSERT_EQ(s.keyboard().keyboardLayout().size(), 6u);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 21; ++c) {
            // Each record must carry its own position, so a shifted row or column is noticed. The
            // value shown for a key is the binding in the first slot of its customKeys.
            const KeyRecord& key = s.keyboard().keyboardLayout()[r][c];
            EXPECT_EQ(key.row, r);
            EXPECT_EQ(key.col, c);
            EXPECT_EQ(key.keyValue, key.customKeys[0][0].bindKeyValue);
        }
    EXPECT_NE(s.keyboard().keyboardLayout()[0][0].customKeys[1][0].defaultKeycode, -1)
        << "the idle-time read fills the Mac defaults";
    EXPECT_EQ(*names, (QStringList{"Profil1", "Profil2", "Profil3", "Profil4"}));
    EXPECT_EQ(s.global().state().currentConfig, "Config1");
    EXPECT_EQ(s.global().state().macroCount, 32);
    EXPECT_EQ(int(s.macro().macroData().size()), 32);
    EXPECT_EQ(s.lighting().state().staticColors.size(), 8);
    EXPECT_TRUE(s.threeMode().threeModeInfo().has_value());
    EXPECT_TRUE(s.displayer().displayerInfo().hasDisplay);
    EXPECT_EQ(s.visibleMenu().size(), ConfigStore::appMenu().size()) << "every entry shows";
}

TEST(DeviceLoad, AKeyboardFallingSilentMidLoadLeavesThePreviousKeyMap) {
    StoreBench bench("vantrel108");
    ASSERT_TRUE(bench.connectAndOpen());
    // This is a copy and not a reference, so it keeps the old map for the comparison at the end
    // whatever the store does meanwhile.
    const KeyboardLayout before = bench.session->keyboard().keyboardLayout();
    ASSERT_FALSE(before.empty());
    // The keyboard's map changes, but the reload that would show it never completes.
    const int changed = before[1][1].keyValue == 4 ? 5 : 4;
    // Written through the controller and not through the store, so the keyboard now differs from
    // the map on show. The value is 5 if the key held 4 and 4 otherwise, so it is a real change in
    // either case.
    bench.run(bench.sdk->keyController().setKeyCode(0, 1, 1, changed));

    Spy failed(bench.session.get(), &DeviceSession::loadFailed);
    Spy finished(bench.session.get(), &DeviceSession::loadingFinished);
    bench.keyboard()->setLatency(1); // so that the load can be caught half-way
    // The first load has already read the layout rows. Their number is taken off below, so that
    // only the rows of the reload count towards three.
    const long rowsBefore = countOf(requestsTo(*bench.keyboard()), {3, 1});
    // Watched and not run to its end, so the test can step the clock itself and stop in the middle
    // of the load.
    auto load = watch(bench.session->loadDeviceData());
    // Silent from the moment the third row of the layout has been asked for.
    bench.clock.runDue();
    while (!load->done && countOf(requestsTo(*bench.keyboard()), {3, 1}) - rowsBefore < 3 &&
           bench.clock.advanceToNext()) {
    }
    // If the load had finished already, the silence would come too late and the rest of the test
    // would check a complete load.
    ASSERT_FALSE(load->done);
    bench.keyboard()->stayQuietFor(1000000);
    bench.settle();
    ASSERT_TRUE(load->done);
    // A load that fails does not throw. It ends normally with an empty optional, and the reason
    // travels with the loadFailed signal.
    ASSERT_FALSE(load->error);
    EXPECT_FALSE(load->value->has_value());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(failed.at(0).at(1).value<ErrorKind>(), ErrorKind::Timeout)
        << "a keyboard falling silent is a time-out";
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool()) << "the loading indicator is taken down";
    EXPECT_EQ(bench.session->keyboard().keyboardLayout(), before);
}

TEST(DeviceLoad, BootLoaderModeSkipsKeysTravelMacrosAndLightingAndLeavesOnlyUpdate) {
    StoreBench bench({inBootLoader(sim::modelByName("vantrel75"))});
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    ASSERT_TRUE(bench.run(bench.session->device().getProtocolVersion()));
    bench.keyboard()->clearTraffic();
    ASSERT_TRUE(bench.run(bench.session->openPage()));
    bench.settle();

    const auto requests = requestsTo(*bench.keyboard());
    // One byte as prefix covers a whole request class, so no read of any kind from these five
    // classes may appear.
    for (const std::uint8_t skipped : {3, 4, 5, 6, 7})
        EXPECT_EQ(countOf(requests, {skipped}), 0) << "class " << int(skipped) << " was read";
    EXPECT_GE(firstIndexOf(requests, {2, 13, 1}), 0) << "the rest of the load still runs";
    EXPECT_TRUE(bench.session->keyboard().keyboardLayout().empty());
    const ConfigStore& config = bench.session->config();
    EXPECT_EQ(config.activeMenu(), "update");
    EXPECT_TRUE(config.disableConfig());
    // Both directions are checked: each entry other than update must be disabled, and update
    // itself must stay usable.
    for (const MenuEntry& entry : ConfigStore::appMenu())
        EXPECT_EQ(config.isDisabled(entry.key), entry.key != "update") << entry.key.toStdString();
}

} // namespace

TEST(DeviceLoad, ProgressCountsExchangesAndExpectsWhatTheLastLoadOfThatKeyboardTook) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
    bench.keyboard()->setLatency(1); // so that progress is reported while the load runs
    LoadProgress& progress = bench.session->loadProgress();
    Spy progressed(&progress, &LoadProgress::progressed);
    Spy learned(&progress, &LoadProgress::sizeLearned);

    ASSERT_TRUE(bench.run(bench.session->loadDeviceData()));
    ASSERT_GE(progressed.count(), 4) << "at the start, once identified, and while reading";
    int previous = -1;
    // The first argument is the number of exchanges so far and the second the number expected.
    // Equal neighbours are accepted, a step back is not, and the expected number stays 0
    // throughout the first load.
    for (const auto& report : progressed) {
        EXPECT_GE(report.at(0).toInt(), previous);
        EXPECT_EQ(report.at(1).toInt(), 0) << "nothing known to expect the first time";
        previous = report.at(0).toInt();
    }
    ASSERT_EQ(learned.count(), 1);
    const int size = learned.at(0).at(1).toInt();
    EXPECT_GT(size, 500);

    // The spy keeps the reports of both loads, so the first load's share is remembered and taken
    // off to count those of the second.
    const int firstLoadReports = progressed.count();
    ASSERT_TRUE(bench.run(bench.session->loadDeviceData()));
    ASSERT_GE(progressed.count() - firstLoadReports, 3);
    const QVariantList lastReport = progressed.at(progressed.count() - 1);
    EXPECT_EQ(lastReport.at(1).toInt(), size) << "the second load knows its end";
    EXPECT_LT(lastReport.at(0).toInt(), size);

    // A load that stops part-way teaches nothing.
    bench.keyboard()->stayQuietFor(1000000);
    bench.run(bench.session->loadDeviceData());
    // Two complete loads have each reported a size. The third was cut short and adds none. The
    // sizes are kept per keyboard, so the repeated load leaves a single entry.
    EXPECT_EQ(learned.count(), 2);
    EXPECT_EQ(progress.knownSizes().size(), 1);
}
