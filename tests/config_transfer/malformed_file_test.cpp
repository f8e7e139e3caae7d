// Files that are not what an import takes: each is refused with a text naming the first bad value
// and where it is, and nothing reaches the keyboard. A fuzz loop over the reader.

#include "transfer_bench.h"

#include "support/fuzz.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

using Edit = std::function<void(QJsonObject&)>;

// The first cell of the first row, edited.
Edit firstCell(const std::function<void(QJsonObject&)>& edit) {
    // Reading from a QJsonArray or QJsonObject here gives copies, so an edit to `cell` alone would
    // be lost. The cell goes back into its row, the row into the list and the list into the
    // document, innermost first.
    return [edit](QJsonObject& document) {
        QJsonArray rows = document["keyboards"].toArray();
        QJsonArray cells = rows[0].toArray();
        QJsonObject cell = cells[0].toObject();
        edit(cell);
        cells[0] = cell;
        rows[0] = cells;
        document["keyboards"] = rows;
    };
}

// `path` is dotted and starts at the cell: "performance.rtPress" copies `performance`, sets
// `rtPress` in the copy and stores the copy back. A step that is absent or not an object reads as
// an empty object, and so gets created or replaced. List indexes are not understood, which is why
// reaching into `keyboards` is left to firstCell.
Edit member(const QString& path, const QJsonValue& value) {
    return firstCell([path, value](QJsonObject& cell) {
        const QStringList parts = path.split('.');
        std::function<void(QJsonObject&, int)> set = [&](QJsonObject& object, int i) {
            if (i == parts.size() - 1) {
                object[parts[i]] = value;
                return;
            }
            QJsonObject inner = object[parts[i]].toObject();
            set(inner, i + 1);
            // Has to follow the recursive call: `inner` is a copy, and stored any earlier it would
            // lack the change.
            object[parts[i]] = inner;
        };
        set(cell, 0);
    });
}

// The same walk as `member`, from the root of the document. Naming a list as the last part
// replaces it whole, as the "macro.v2list" cases do. In "v2light.Decorate9.light.mode" any object
// missing on the way down is created.
Edit topLevel(const QString& path, const QJsonValue& value) {
    return [path, value](QJsonObject& document) {
        const QStringList parts = path.split('.');
        std::function<void(QJsonObject&, int)> set = [&](QJsonObject& object, int i) {
            if (i == parts.size() - 1) {
                object[parts[i]] = value;
                return;
            }
            QJsonObject inner = object[parts[i]].toObject();
            set(inner, i + 1);
            object[parts[i]] = inner;
        };
        set(document, 0);
    };
}

// Replaces the whole `macro` member with one macro of one action, so the bad value sits at
// macro.v2list[0].data[0] whatever the export held. `field` appears twice in the action and the
// later entry wins: macroAction("delay", 40000) leaves status 1, delay 40000, keyCode 4. The
// pointer is captured, not the text, so the string must outlive the edit, as a literal does.
Edit macroAction(const char* field, int value) {
    return [field, value](QJsonObject& document) {
        document["macro"] = QJsonObject{
            {"v2list",
             QJsonArray{QJsonObject{
                 {"macroId", 1},
                 {"valid", true},
                 {"actNum", 1},
                 {"repNum", 1},
                 {"mode", 0},
                 {"data", QJsonArray{QJsonObject{
                              {"status", 1}, {"delay", 10}, {"keyCode", 4}, {field, value}}}}}}}};
    };
}

// `keys` takes the place of the exported entry instead of merging with it, so an `advancedType` of
// 1 alone leaves no `dks` to read.
Edit advanced(const QJsonObject& keys) {
    return member("advancedKeys", keys);
}

class MalformedFiles : public ::testing::Test {
protected:
    // The requests are dropped last because loading the keyboard sends some; what takeRequests
    // returns later comes from the test body.
    void SetUp() override {
        bench.load();
        exported = documentOf(bench.exportFile());
        bench.takeRequests();
    }

    // The import's failure text for `file`; empty when it was taken.
    std::string refusal(const QByteArray& file) {
        // The kind is checked with EXPECT, so the text still comes back when the kind is wrong. An
        // accepted file gives an empty string, in which the callers' searches find nothing, so
        // acceptance shows up as a failed case.
        try {
            bench.importFile(file);
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), ErrorKind::BadFile);
            return error.what();
        }
        return {};
    }

    TransferBench bench;
    QJsonObject exported;
};

TEST_F(MalformedFiles, EachIsRefusedNamingWhatAndWhereAndNothingIsWritten) {
    const QByteArray sealed =
        QJsonDocument::fromJson(fileOf(exported)).object()["data"].toString().toLatin1();
    struct FileCase {
        const char* what;
        QByteArray file;
        const char* says;
    };
    // The cases go inwards: outer JSON, `data` member, Base64, decryption, inner JSON. Base64
    // carries 3 bytes in 4 characters, so dropping 2 characters breaks a group, while dropping 12
    // removes three whole groups and leaves the rest aligned. "{}" is valid content under another
    // passphrase, and "hello" is sealed under the right one, so it gets as far as the JSON check.
    const std::vector<FileCase> files = {
        {"not JSON", "{\"data\": ", "the file is not JSON"},
        {"a list", "[1, 2]", "not a JSON object"},
        {"no data", "{}", "no \"data\" member"},
        {"data a number", "{\"data\": 5}", "data: expected the encrypted text"},
        {"data an object", "{\"data\": {\"keyboards\": []}}", "data: expected the encrypted text"},
        {"truncated Base64", "{\"data\": \"" + sealed.left(sealed.size() - 2) + "\"}", "cut short"},
        {"cut at a group", "{\"data\": \"" + sealed.left(sealed.size() - 12) + "\"}", "cut short"},
        {"wrong passphrase",
         QJsonDocument(
             QJsonObject{{"data", QString::fromLatin1(config::encryptText("{}", "other"))}})
             .toJson(),
         "wrong passphrase"},
        {"plaintext not JSON",
         QJsonDocument(
             QJsonObject{{"data", QString::fromLatin1(config::encryptText("hello", kPassphrase))}})
             .toJson(),
         "the decrypted document is not JSON"},
    };
    // takeRequests also clears the record, so each case is judged on its own traffic.
    for (const FileCase& c : files) {
        const std::string text = refusal(c.file);
        EXPECT_NE(text.find(config::kParseFailed), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
        EXPECT_TRUE(bench.takeRequests().empty()) << c.what;
    }

    struct DocumentCase {
        const char* what;
        Edit edit;
        const char* says;
    };
    // `member` and `advanced` spoil the first cell, hence the paths at keyboards[0][0]. The DKS
    // case fills in four `trps` and both `db` values, so that the short code list is what gets
    // refused. Where `says` stops at a path, the case pins the place but not the wording after it.
    const std::vector<DocumentCase> documents = {
        {"keyboards not a list", topLevel("keyboards", 3), "keyboards: expected a list"},
        {"no system", [](QJsonObject& d) { d.remove("system"); }, "system: expected an object"},
        {"other system", topLevel("system.currentKeyboardSystem", "LINUX"),
         "system.currentKeyboardSystem"},
        {"row off the grid", member("row", 9), "keyboards[0][0].row: 9 is outside 0 to 5"},
        {"travel a text", member("performance.normalPress", "x"),
         "keyboards[0][0].performance.normalPress: expected a number"},
        {"travel too deep", member("performance.normalPress", 7.5),
         "keyboards[0][0].performance.normalPress: travel 7.5 mm"},
        {"dead zone too deep", member("performance.pressDeadStroke", 1.5),
         "keyboards[0][0].performance.pressDeadStroke"},
        {"negative travel", member("performance.rtPress", -0.1),
         "keyboards[0][0].performance.rtPress"},
        {"travel mode", member("performance.mode", 7), "keyboards[0][0].performance"},
        {"key code too large", member("customKeys.win.fn2.bindKeyValue", 70000),
         "keyboards[0][0].customKeys.win.fn2.bindKeyValue: 70000 is outside"},
        {"key code not whole", member("customKeys.mac.fn0.bindKeyValue", 4.5),
         "keyboards[0][0].customKeys.mac.fn0.bindKeyValue: expected a whole number"},
        {"advanced type 9", advanced({{"advancedType", 9}}),
         "keyboards[0][0].advancedKeys.advancedType"},
        {"advanced entry missing", advanced({{"advancedType", 1}}),
         "keyboards[0][0].advancedKeys.dks"},
        {"three DKS codes",
         advanced({{"advancedType", 1},
                   {"dks", QJsonObject{{"dks", QJsonArray{4, 5, 6}},
                                       {"trps", QJsonArray{1, 0, 0, 0}},
                                       {"db", 1.0},
                                       {"db2", 2.0}}}}),
         "keyboards[0][0].advancedKeys.dks.dks: expected 4 key codes"},
        {"MT delay",
         advanced({{"advancedType", 3},
                   {"mt", QJsonObject{{"mt", QJsonObject{{"dksAll", QJsonArray{4, 5}},
                                                         {"delay", 70000}}}}}}),
         "keyboards[0][0].advancedKeys.mt.mt.delay"},
        {"SOCD partner off the grid",
         advanced({{"advancedType", "6"},
                   {"socd", QJsonObject{{"socdMode", 1},
                                        {"socd", QJsonObject{{"row2", 8},
                                                             {"col2", 1},
                                                             {"kcs", QJsonArray{4, 7}},
                                                             {"delay", 0}}}}}}),
         "keyboards[0][0].advancedKeys.socd.socd.row2"},
        {"key colour", member("customLight.R", 300),
         "keyboards[0][0].customLight.R: 300 is outside"},
        {"luminance", topLevel("v2light.Keyboard.light.luminance", 150),
         "v2light.Keyboard.light.luminance"},
        {"unknown area", topLevel("v2light.Decorate9.light.mode", 0), "v2light.Decorate9"},
        {"unknown switch state", topLevel("v2light.Keyboard.light.open", "Half"),
         "v2light.Keyboard.light.open"},
        {"LED colour",
         topLevel("v2light.Keyboard.customLight",
                  QJsonArray{
                      QJsonArray{QJsonObject{{"R", -1}, {"G", 0}, {"B", 0}, {"isCustom", true}}}}),
         "v2light.Keyboard.customLight[0][0].R"},
        {"macro slot",
         topLevel("macro.v2list", QJsonArray{QJsonObject{{"macroId", 40},
                                                         {"valid", true},
                                                         {"actNum", 0},
                                                         {"repNum", 1},
                                                         {"mode", 0},
                                                         {"data", QJsonArray{}}}}),
         "macro.v2list[0].macroId: slot 40"},
        {"macro delay", macroAction("delay", 40000), "macro.v2list[0].data[0].delay"},
        {"macro key direction", macroAction("status", 2), "macro.v2list[0].data[0].status"},
        {"macro not a list", topLevel("macro.v2list", "none"), "macro.v2list: expected a list"},
    };
    for (const DocumentCase& c : documents) {
        QJsonObject document = exported;
        c.edit(document);
        // Sealed again with the right passphrase, so a refusal comes from reading the document and
        // not from decrypting it.
        const std::string text = refusal(fileOf(document));
        EXPECT_NE(text.find(config::kParseFailed), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.what << ": " << text;
        EXPECT_TRUE(bench.takeRequests().empty()) << c.what;
    }
}

TEST_F(MalformedFiles, MutatedFilesNeverCrashTheReaderAndFailOnlyAsBadFiles) {
    FuzzBytes fuzz;
    const QByteArray plain = QJsonDocument(exported).toJson(QJsonDocument::Compact);
    const QByteArray sealedFile = fileOf(exported);
    const std::uint64_t rounds = fuzzIterations(60);
    // Even rounds seal the text after damaging it, which carries the damage past decryption to the
    // document reader. Odd rounds damage the finished file, so they work on the outer JSON and the
    // encrypted text.
    for (std::uint64_t round = 0; round < rounds; ++round) {
        // Mutate the document's text (then seal it) or the sealed file itself.
        QByteArray mutated = round % 2 == 0 ? plain : sealedFile;
        const std::size_t changes = 1 + fuzz.below(6);
        for (std::size_t i = 0; i < changes; ++i) {
            // Picked afresh for each change because removals and insertions alter the length. With
            // at most six changes of at most 40 bytes removed, 200 bytes can be gone before the
            // last pick, so the starting text must be longer than that.
            const auto at = qsizetype(fuzz.below(std::size_t(mutated.size())));
            switch (fuzz.below(3)) {
            case 0:
                // The 24 must equal the number of characters in the string. They are ones JSON is
                // built from, so the result stays closer to valid JSON than random bytes would.
                mutated[at] = char("0123456789-.e\"{}[],:tfn "[fuzz.below(24)]);
                break;
            case 1:
                mutated.remove(at, qsizetype(1 + fuzz.below(40)));
                break;
            default:
                // Gives -50000 to 49999. The cast to a signed type comes before the subtraction,
                // which could otherwise wrap for values below 50000.
                mutated.insert(at, QByteArray::number(qint64(fuzz.below(100000)) - 50000));
                break;
            }
        }
        const QByteArray file =
            round % 2 == 0
                ? QJsonDocument(QJsonObject{{"data", QString::fromLatin1(config::encryptText(
                                                         mutated, kPassphrase))}})
                      .toJson()
                : mutated;
        // A mutation may leave the file acceptable, so returning normally is allowed. ASSERT ends
        // the run at the first wrong kind, with the seed and round needed to repeat it.
        try {
            config::checkImportFile(*bench.session, file, kPassphrase);
        } catch (const Error& error) {
            ASSERT_EQ(error.kind(), ErrorKind::BadFile)
                << "seed " << fuzzSeed() << " round " << round << ": " << error.what();
        }
    }
    EXPECT_TRUE(bench.takeRequests().empty());
}

} // namespace
