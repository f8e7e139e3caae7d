// The import's edge cases over a loaded virtual keyboard: another model refused before any write,
// the NONE record for an empty advanced type, a macro header alone, no lighting, no macros, and an
// export made on MAC.

#include "transfer_bench.h"

#include "features/device/system_switch.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Imports altered exports into a virtual keyboard and checks both the requests the import sent and
// the state the keyboard is left in. The ImportEdges tests start from one fixture, which loads the
// keyboard, exports it and discards the requests made so far; each test edits that document,
// imports it and inspects the outcome. The constants here select the requests to count. The MAC
// test works the other way: it changes the keyboard first and compares the export with the maps
// the keyboard holds.
constexpr std::uint8_t kLightingClass = 5;
constexpr std::uint8_t kMacroClass = 7;
constexpr std::uint8_t kSetMacroMode = 2;
constexpr std::uint8_t kSetMacro = 4;

// Changes the cell at (row, col) of a document's `keyboards`.
void editCell(QJsonObject& document, int row, int col,
              const std::function<void(QJsonObject&)>& edit) {
    // Qt hands out JSON arrays and objects as copies, so an edit has to be stored back at each
    // level: cell into row, row into rows, rows into the document. Leave out one of these steps
    // and the change is lost.
    QJsonArray rows = document["keyboards"].toArray();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QJsonArray cells = rows[r].toArray();
        for (qsizetype c = 0; c < cells.size(); ++c) {
            QJsonObject cell = cells[c].toObject();
            // Matches the cell's own `row` and `col` members, not its place in the arrays. If no
            // cell matches, `edit` is not called and the document keeps its content.
            if (cell["row"].toInt() == row && cell["col"].toInt() == col) {
                edit(cell);
                cells[c] = cell;
            }
        }
        rows[r] = cells;
    }
    document["keyboards"] = rows;
}

class ImportEdges : public ::testing::Test {
protected:
    void SetUp() override {
        bench.load();
        exported = documentOf(bench.exportFile());
        // Loading and exporting talk to the keyboard too; dropping those requests here lets the
        // tests count only what the import sends.
        bench.takeRequests();
    }

    TransferBench bench;
    QJsonObject exported;
};

TEST_F(ImportEdges, AFileOfAnotherModelIsRefusedBeforeAnythingIsWritten) {
    for (const char* member : {"pid", "vid"}) {
        // A fresh copy for each round, so that only one of the two ids differs from the keyboard's
        // and each has to cause the refusal by itself.
        QJsonObject document = exported;
        QJsonObject system = document["system"].toObject();
        system[member] = system[member].toInt() + 1;
        document["system"] = system;
        try {
            bench.importFile(fileOf(document));
            ADD_FAILURE() << member << ": imported";
        } catch (const Error& error) {
            // This refusal is thrown, unlike the missing macros further down, which come back as
            // an unsuccessful outcome.
            EXPECT_EQ(error.kind(), ErrorKind::BadFile);
            EXPECT_STREQ(error.what(), config::kOtherModel);
        }
        EXPECT_TRUE(bench.takeRequests().empty()) << member;
    }
}

TEST_F(ImportEdges, AnEmptyAdvancedTypeWritesTheNoneRecordClearingTheKey) {
    // Gives the key an advanced record first, as there would otherwise be nothing to clear; the
    // assertion below confirms that the keyboard holds it.
    bench.run(bench.link().higherKeyController().setHigherKeyDKS(
        2, 2, {{4, 5, 0, 0}, {1, 0x80, 0, 0}, {1.5, 3.0}}));
    ASSERT_TRUE(bench.keyboard()->part<sim::HigherKeyPart>()->recordAt(0, 2, 2).has_value());
    editCell(exported, 2, 2, [](QJsonObject& cell) {
        QJsonObject advanced = cell["advancedKeys"].toObject();
        advanced["advancedType"] = "";
        cell["advancedKeys"] = advanced;
    });
    const config::ImportOutcome outcome = bench.importFile(fileOf(exported));
    EXPECT_TRUE(outcome.success) << outcome.error.toStdString();
    const auto held = bench.keyboard()->part<sim::HigherKeyPart>()->recordAt(0, 2, 2);
    // The key counts as cleared either when no record is left or when the record has mode 0.
    EXPECT_TRUE(!held || held->mode() == 0);
}

TEST_F(ImportEdges, AMacroWithoutActionsWritesOnlyItsHeader) {
    exported["macro"] = QJsonObject{{"v2list", QJsonArray{QJsonObject{{"name", "Macro2"},
                                                                      {"macroId", 2},
                                                                      {"valid", true},
                                                                      {"actNum", 0},
                                                                      {"repNum", 1},
                                                                      {"mode", 0},
                                                                      {"data", QJsonArray{}}}}}};
    EXPECT_TRUE(bench.importFile(fileOf(exported)).success);
    const std::vector<Bytes> requests = bench.takeRequests();
    // Exactly one header shows that it is neither skipped for lack of actions nor sent twice, and
    // the next count that no action data follows it.
    EXPECT_EQ(countOf(requests, {kMacroClass, kSetMacroMode, 2}), 1);
    EXPECT_EQ(countOf(requests, {kMacroClass, kSetMacro}), 0);
}

TEST_F(ImportEdges, NoLightingInTheFileWritesNoLighting) {
    exported.remove("v2light");
    // Lighting is optional: leaving it out still gives success, while leaving out the macros does
    // not.
    EXPECT_TRUE(bench.importFile(fileOf(exported)).success);
    EXPECT_EQ(countOf(bench.takeRequests(), {kLightingClass}), 0);
}

TEST_F(ImportEdges, NoMacrosInTheFileEndsUnsuccessfulWithTheReason) {
    exported.remove("macro");
    const config::ImportOutcome outcome = bench.importFile(fileOf(exported));
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.error.contains("macro")) << outcome.error.toStdString();
    EXPECT_EQ(countOf(bench.takeRequests(), {kMacroClass}), 0);
}

TEST(ImportOnMac, AnExportMadeOnMacEndsOnMacWithTheWinTablesHoldingTheWinMaps) {
    TransferBench bench;
    bench.load();
    bench.customise();
    bench.run(switchSystem(*bench.session, QStringLiteral("MAC")));
    ASSERT_EQ(bench.held().systemType, 1);
    const QJsonObject document = documentOf(bench.exportFile());
    // Repeats the check made before the export, because exporting must not leave the keyboard on
    // the other system.
    EXPECT_EQ(bench.held().systemType, 1);
    EXPECT_EQ(document["system"].toObject()["currentKeyboardSystem"].toString(), "MAC");
    // The keyboard's own tables serve as the reference, indexed by system, layer, row and column,
    // with system 0 for win and 1 for mac.
    const auto& maps = bench.held().profiles.profile(0).keyMaps;
    int compared = 0;
    for (const QJsonValue& row : document["keyboards"].toArray())
        for (const QJsonValue& value : row.toArray()) {
            const QJsonObject cell = value.toObject();
            const int r = cell["row"].toInt();
            const int c = cell["col"].toInt();
            for (int system = 0; system < kKeySystemCount; ++system)
                for (int layer = 0; layer < kKeyLayers; ++layer) {
                    const QJsonObject entry = cell["customKeys"][system == 0 ? "win" : "mac"]
                                                  [QStringLiteral("fn%1").arg(layer)]
                                                      .toObject();
                    EXPECT_EQ(entry["bindKeyValue"].toInt(), maps[system][layer][r][c])
                        << system << " fn" << layer << " " << r << "-" << c;
                    ++compared;
                }
        }
    // The loops would pass without a single comparison on an empty `keyboards`, so the total has
    // to equal the product of all four dimensions.
    EXPECT_EQ(compared, kKeyRows * kKeyCols * kKeySystemCount * kKeyLayers);
}

} // namespace
