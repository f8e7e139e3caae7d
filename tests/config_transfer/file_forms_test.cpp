// Every file an export writes imports again to the same keyboard: export, import, export gives
// the same document on every virtual model. Hand-made files in forms the format allows (a
// lighting direction left null, a decorative area beyond 126 LEDs, a key map already flat, a
// cell of a position without a key) are taken. The backup before a factory reset covers every
// profile.

#include "transfer_bench.h"

#include "features/config_transfer/backup_store.h"
#include "features/config_transfer/config_file.h"
#include "features/device/profile_slots.h"

#include <QTemporaryDir>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class RoundTripOnEveryModel : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTripOnEveryModel, ExportImportExportGivesTheSameDocument) {
    TransferBench bench(GetParam());
    bench.load();
    bench.customise();
    ASSERT_TRUE(bench.run(bench.session->loadDeviceData()).has_value());
    const QJsonObject first = documentOf(bench.exportFile());
    const config::ImportOutcome outcome = bench.importFile(fileOf(first));
    EXPECT_TRUE(outcome.success) << outcome.error.toStdString();
    ASSERT_TRUE(bench.run(bench.session->loadDeviceData()).has_value());
    const QJsonObject second = documentOf(bench.exportFile());
    for (const QString& part : first.keys())
        EXPECT_EQ(second.value(part), first.value(part)) << part.toStdString();
    // Every cell carries a travel record, positions without a key included.
    for (const QJsonValue& row : first["keyboards"].toArray())
        for (const QJsonValue& cell : row.toArray())
            EXPECT_TRUE(cell.toObject()["performance"].isObject());
}

INSTANTIATE_TEST_SUITE_P(Models, RoundTripOnEveryModel, ::testing::ValuesIn(sim::modelNames()),
                         [](const auto& info) { return info.param; });

class FileForms : public ::testing::Test {
protected:
    void SetUp() override {
        bench.load();
        exported = documentOf(bench.exportFile());
    }
    // Imports `document`; the import's failure text, empty when it was taken.
    std::string takenOrWhy(const QJsonObject& document) {
        try {
            const config::ImportOutcome outcome = bench.importFile(fileOf(document));
            return outcome.success ? std::string() : outcome.error.toStdString();
        } catch (const Error& error) {
            return error.what();
        }
    }

    TransferBench bench;
    QJsonObject exported;
};

TEST_F(FileForms, FormsTheFormatAllowsAreTaken) {
    struct Form {
        const char* what;
        std::function<void(QJsonObject&)> edit;
    };
    const std::vector<Form> forms = {
        {"a direction left null",
         [](QJsonObject& d) {
             QJsonObject lights = d["v2light"].toObject();
             QJsonObject main = lights["Keyboard"].toObject();
             QJsonObject base = main["light"].toObject();
             base["direction"] = QJsonValue::Null;
             main["light"] = base;
             lights["Keyboard"] = main;
             d["v2light"] = lights;
         }},
        {"a key map already flat",
         [](QJsonObject& d) {
             QJsonArray flat;
             for (const QJsonValue& row : d["keyboards"].toArray())
                 for (const QJsonValue& cell : row.toArray())
                     flat.append(cell);
             d["keyboards"] = flat;
         }},
        {"cells without travel",
         [](QJsonObject& d) {
             QJsonArray rows = d["keyboards"].toArray();
             QJsonArray cells = rows[0].toArray();
             QJsonObject cell = cells[cells.size() - 1].toObject();
             cell["performance"] = QJsonValue::Null;
             cells[cells.size() - 1] = cell;
             rows[0] = cells;
             d["keyboards"] = rows;
         }},
    };
    for (const Form& form : forms) {
        QJsonObject document = exported;
        form.edit(document);
        EXPECT_EQ(takenOrWhy(document), "") << form.what;
    }
}

// A strip of 200 LEDs (more than the main area's 126) exports and imports like any other area.
TEST(LargeDecorativeArea, ItsTwoHundredLedsComeBack) {
    sim::Model model = sim::modelByName("vantrel75");
    model.keys.lightingAreas = {{0, 20, 6, 21}, {1, 8, 1, 200}};
    TransferBench bench(model);
    bench.load();
    QJsonObject document = documentOf(bench.exportFile());
    QJsonObject lights = document["v2light"].toObject();
    QJsonObject strip = lights["Decorate1"].toObject();
    QJsonArray row;
    for (int i = 0; i < 200; ++i)
        row.append(QJsonObject{{"R", i % 256}, {"G", 2}, {"B", 3}, {"isCustom", true}});
    strip["customLight"] = QJsonArray{row};
    lights["Decorate1"] = strip;
    document["v2light"] = lights;

    const config::ImportOutcome outcome = bench.importFile(fileOf(document));
    EXPECT_TRUE(outcome.success) << outcome.error.toStdString();
    const QJsonObject again = documentOf(bench.exportFile());
    EXPECT_EQ(again["v2light"].toObject()["Decorate1"].toObject()["customLight"],
              strip["customLight"]);
}

} // namespace

namespace {

// The backup before a factory reset covers every profile: one file per slot, each holding that
// profile, and the keyboard ends on the profile it was on — also when a switch fails on the way.
TEST(EveryProfileBackup, EachProfileGetsItsFileAndTheKeyboardEndsWhereItWas) {
    TransferBench bench;
    bench.load();
    QTemporaryDir folder;
    config::BackupStore store(folder.path());
    // Each profile's Esc key holds a code of its own.
    auto& profiles = bench.held().profiles;
    for (int slot = 0; slot < 4; ++slot)
        profiles.profile(slot).keyMaps[0][0][0][0] = 0x1E + slot;
    ASSERT_TRUE(bench.run(bench.session->loadDeviceData()).has_value());
    const int startSlot = bench.held().profileSlot;

    const QStringList paths = bench.run(
        config::backupEveryProfile(*bench.session, store, QStringLiteral("factory-reset"),
                                   kPassphrase));
    ASSERT_EQ(paths.size(), 4);
    const std::vector<config::BackupEntry> entries = store.list();
    ASSERT_EQ(entries.size(), 4u);
    for (const config::BackupEntry& entry : entries) {
        ASSERT_TRUE(entry.profileSlot.has_value()) << entry.fileName.toStdString();
        const QJsonObject document = documentOf(config::loadFile(entry.path));
        const QJsonObject esc = document["keyboards"].toArray()[0].toArray()[0].toObject();
        EXPECT_EQ(esc["customKeys"].toObject()["win"].toObject()["fn0"].toObject()["bindKeyValue"]
                      .toInt(),
                  0x1E + *entry.profileSlot)
            << entry.fileName.toStdString();
    }
    EXPECT_EQ(bench.held().profileSlot, startSlot);

    // The keyboard ignores the switch to the second profile: the backup fails, and the keyboard
    // is still on its profile.
    bench.keyboard()->stayQuietFor(3);
    const auto failed = watch(config::backupEveryProfile(
        *bench.session, store, QStringLiteral("factory-reset"), kPassphrase));
    bench.settle();
    ASSERT_TRUE(failed->done);
    EXPECT_TRUE(failed->error);
    EXPECT_EQ(bench.held().profileSlot, startSlot);
    EXPECT_EQ(bench.session->global().state().currentConfig, profileSlotName(startSlot));
}

} // namespace
