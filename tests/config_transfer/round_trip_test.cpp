// Export, factory reset, import on the virtual keyboard: every key map of both systems, travel,
// advanced key, macro and lighting value comes back. Both key orders leave the same keyboard; the
// exchanges each takes are printed. A cancel between keys leaves the keys written so far.

#include "transfer_bench.h"

#include "features/config_transfer/config_export.h"

#include <iostream>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Handed to countOf as the bytes that pick out a request: 2, 4, 2 for a system switch and 4, 2 for
// a travel write.
constexpr std::uint8_t kGlobalClass = 2;
constexpr std::uint8_t kSystemSetting = 4;
constexpr std::uint8_t kWrite = 2;
constexpr std::uint8_t kPerformanceClass = 4;
constexpr std::uint8_t kSetPerformance = 2;

struct Exported {
    HeldProfile before;
    QByteArray file;
};

// customise() changes the keyboard behind the session's stores, so the session is loaded again
// before the export. `before` is filled ahead of `file`, both from the same state. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value.
Exported customisedExport(TransferBench& bench) {
    bench.load();
    bench.customise();
    EXPECT_TRUE(bench.run(bench.session->loadDeviceData()).has_value());
    Exported exported{bench.heldProfile(), bench.exportFile()};
    return exported;
}

// The load after the reset brings the session back in line with the keyboard; without it the
// session would still describe the customised one.
void factoryReset(TransferBench& bench) {
    bench.run(bench.link().globalSettingController().GFSRestore(enums::RestoreScope::All));
    ASSERT_TRUE(bench.run(bench.session->loadDeviceData()).has_value());
}

// Compares part by part, so a failure names the system, key or area that differs, where == on the
// whole profile would give a bare no.
void expectSameProfile(const HeldProfile& after, const HeldProfile& before) {
    for (int s = 0; s < kKeySystemCount; ++s)
        for (int l = 0; l < kKeyLayers; ++l)
            EXPECT_EQ(after.keyMaps[s][l], before.keyMaps[s][l])
                << "system " << s << " layer " << l;
    for (int r = 0; r < kKeyRows; ++r)
        for (int c = 0; c < kKeyCols; ++c)
            EXPECT_EQ(after.travel[r][c], before.travel[r][c]) << "travel " << r << "-" << c;
    ASSERT_EQ(after.advanced.size(), before.advanced.size());
    for (std::size_t i = 0; i < after.advanced.size(); ++i) {
        // An absent record and one with mode 0 both count as no advanced key, so nullopt before
        // and mode 0 after is a match. HeldProfile's own == would call that pair different.
        const bool none = !before.advanced[i] || before.advanced[i]->mode() == 0;
        const bool noneAfter = !after.advanced[i] || after.advanced[i]->mode() == 0;
        EXPECT_EQ(noneAfter, none) << "advanced key " << i;
        if (!none && !noneAfter) {
            EXPECT_EQ(*after.advanced[i], *before.advanced[i]) << "advanced key " << i;
        }
    }
    EXPECT_EQ(after.macros, before.macros);
    ASSERT_EQ(after.lighting.size(), before.lighting.size());
    for (std::size_t i = 0; i < after.lighting.size(); ++i) {
        EXPECT_EQ(after.lighting[i].base, before.lighting[i].base) << "area " << i;
        EXPECT_EQ(after.lighting[i].leds, before.lighting[i].leds) << "area " << i;
    }
    EXPECT_EQ(after.system, before.system);
}

TEST(ConfigRoundTrip, ExportFactoryResetImportRestoresEverything) {
    TransferBench bench;
    const Exported exported = customisedExport(bench);
    factoryReset(bench);
    // Without this check, a reset that did nothing would let the test pass with an import that
    // wrote nothing.
    ASSERT_NE(bench.heldProfile(), exported.before) << "the reset changed nothing to restore";

    const config::ImportOutcome outcome = bench.importFile(exported.file);
    EXPECT_TRUE(outcome.success) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.keyFailures.isEmpty()) << outcome.keyFailures.join("; ").toStdString();
    expectSameProfile(bench.heldProfile(), exported.before);
}

TEST(ConfigRoundTrip, APlainFileRoundTripsToo) {
    TransferBench bench;
    bench.load();
    bench.customise();
    ASSERT_TRUE(bench.run(bench.session->loadDeviceData()).has_value());
    const HeldProfile before = bench.heldProfile();
    const QByteArray plain = bench.exportFile(config::Encryption::Plain);
    factoryReset(bench);
    EXPECT_TRUE(
        bench.importFile(plain, config::KeyOrder::BySystem, config::Encryption::Plain).success);
    expectSameProfile(bench.heldProfile(), before);
}

TEST(ConfigRoundTrip, GroupingTheKeyCodesBySystemLeavesTheSameKeyboardWithFewerExchanges) {
    TransferBench perKey;
    const Exported exported = customisedExport(perKey);
    factoryReset(perKey);
    perKey.takeRequests();
    EXPECT_TRUE(perKey.importFile(exported.file, config::KeyOrder::PerKey).success);
    const std::vector<Bytes> perKeyRequests = perKey.takeRequests();

    // Loaded but not customised, so the file alone has to bring it to the state the first bench
    // ends in.
    TransferBench bySystem;
    bySystem.load();
    bySystem.takeRequests();
    EXPECT_TRUE(bySystem.importFile(exported.file, config::KeyOrder::BySystem).success);
    // Taken before the profiles are compared, since heldProfile reads the macros through the SDK
    // and would add requests of its own.
    const std::vector<Bytes> bySystemRequests = bySystem.takeRequests();

    expectSameProfile(bySystem.heldProfile(), perKey.heldProfile());
    const long perKeySwitches = countOf(perKeyRequests, {kGlobalClass, kSystemSetting, kWrite});
    const long bySystemSwitches = countOf(bySystemRequests, {kGlobalClass, kSystemSetting, kWrite});
    std::cout << "import exchanges: per key " << perKeyRequests.size() << " (" << perKeySwitches
              << " system switches), grouped by system " << bySystemRequests.size() << " ("
              << bySystemSwitches << " system switches)\n";
    // Per-key order switches system three times for each grid position, grouped order three times
    // in all. With N positions that is 3N against 3, and the totals must differ by exactly 3N - 3:
    // grouping saves switches and leaves the number of other requests unchanged.
    EXPECT_EQ(perKeySwitches, 3L * kKeyRows * kKeyCols);
    EXPECT_EQ(bySystemSwitches, 3);
    EXPECT_EQ(perKeyRequests.size() - bySystemRequests.size(),
              std::size_t(perKeySwitches - bySystemSwitches));
}

TEST(ConfigRoundTrip, ACancelBetweenKeysLeavesTheKeysWrittenSoFarAndNothingElse) {
    TransferBench bench;
    const Exported exported = customisedExport(bench);
    factoryReset(bench);
    bench.takeRequests();
    // TransferBench::importFile makes its own control, so this test calls importConfiguration
    // directly to be able to cancel.
    config::ImportControl control;
    constexpr int kKeysBeforeCancel = 5;
    // The flag is raised from inside the progress report for the fifth key; the import has to
    // notice it before it counts a sixth, which the keysDone check confirms.
    control.progress = [&](const config::ImportProgress& progress) {
        if (progress.phase == config::ImportProgress::Phase::Keys &&
            progress.done == kKeysBeforeCancel)
            control.cancelRequested = true;
    };
    const config::ImportOutcome outcome = bench.run(
        config::importConfiguration(*bench.session, exported.file, kPassphrase, control,
                                    config::Encryption::Encrypted, config::KeyOrder::PerKey));
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.keysDone, kKeysBeforeCancel);
    const std::vector<Bytes> requests = bench.takeRequests();
    // Travel is written only where a key sits.
    long travels = 0;
    // The expected number comes from the exported document: of the first five cells of row 0,
    // those with a `performance` object. This relies on per-key order starting along row 0.
    const QJsonArray rows = documentOf(exported.file)["keyboards"].toArray();
    for (int i = 0; i < kKeysBeforeCancel; ++i)
        travels += rows[0].toArray()[i].toObject()["performance"].isObject() ? 1 : 0;
    EXPECT_EQ(countOf(requests, {kPerformanceClass, kSetPerformance}), travels);
    EXPECT_EQ(countOf(requests, {5}), 0) << "no lighting";
    EXPECT_EQ(countOf(requests, {7}), 0) << "no macros";
    // Per-key order keeps switching systems, so a cancelled import still has to end on the system
    // the keyboard had before.
    EXPECT_EQ(bench.held().systemType, exported.before.system);
}

} // namespace

// A key read of the other system fails part-way through an export: the keyboard is switched
// back to the system it was on before the failure reaches the caller.
TEST(ConfigExport, AFailedReadOnTheOtherSystemStillSwitchesTheKeyboardBack) {
    TransferBench bench;
    bench.load();
    // Read from the virtual keyboard's own state, so the final check does not depend on what the
    // session holds after the failure.
    const int systemBefore = bench.held().systemType;
    // Key code reads answered with another command's bytes: none is accepted.
    bench.keyboard()->answerInstead({3, 3}, Bytes{9, 9});
    const auto exported = watch(config::collectConfiguration(*bench.session));
    bench.settle();
    ASSERT_TRUE(exported->done);
    EXPECT_TRUE(exported->error) << "the export fails";
    EXPECT_EQ(bench.held().systemType, systemBefore);
}
