#include "sim_cli_fixture.h"

using namespace vantrel::test;

namespace {

using KeymapCommands = SimCliTest;

int codeAt(const QJsonValue& keymap, int row, int col) {
    return keymap.toObject()["keyboardLayout"].toArray()[row].toArray()[col].toInt();
}

TEST_F(KeymapCommands, KeyCodeWrittenOnALayerReadsBack) {
    const QJsonValue layer0Before = json({"keymap", "get"});
    const QJsonObject stored = json({"keymap", "set", "2-5", "0x1E", "--layer", "1"}).toObject();
    EXPECT_EQ(stored, (QJsonObject{{"layer", 1}, {"row", 2}, {"col", 5}, {"keycode", 30}}));

    const QJsonValue layer1 = json({"keymap", "get", "--layer", "1"});
    EXPECT_EQ(layer1.toObject()["layer"].toInt(), 1);
    EXPECT_EQ(codeAt(layer1, 2, 5), 30);
    // Other layers keep their codes.
    EXPECT_EQ(json({"keymap", "get"}), layer0Before);

    const QString trace = this->trace({"keymap", "set", "0-1", "65535"});
    EXPECT_TRUE(trace.contains("-> [0] 03 04 00 00 01 ff ff")) << trace.toStdString();
    EXPECT_EQ(codeAt(json({"keymap", "get"}), 0, 1), 65535);
}

TEST_F(KeymapCommands, TextGridShowsEveryRowInHex) {
    json({"keymap", "set", "3-2", "0xF500"});
    const CliRun run = this->run({"keymap", "get"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 1 + 6); // title, column numbers, six rows
    EXPECT_TRUE(lines[1].trimmed().startsWith("0    1    2")) << lines[1].toStdString();
    EXPECT_TRUE(lines[5].startsWith("3: ")) << lines[5].toStdString();
    EXPECT_EQ(lines[5].split(' ', Qt::SkipEmptyParts).value(3), "f500");
    // Every line of the grid is equally wide, so the columns line up.
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), lines[1].size()) << lines[i].toStdString();
}

TEST_F(KeymapCommands, StyleAndDefaults) {
    const QJsonArray style = json({"keymap", "style"}).toObject()["keyLayoutStyle"].toArray();
    ASSERT_EQ(style.size(), 6);
    int knobs = 0;
    for (const auto& row : style) {
        ASSERT_EQ(row.toArray().size(), 21);
        for (const auto& entry : row.toArray())
            knobs += entry.toObject()["type"].toString() == "knob";
    }
    EXPECT_EQ(knobs, 1); // the 75 % board has one knob

    // The system and layer travel in one byte: Mac (1) x 16 + layer 2.
    const CliRun run =
        this->run({"--trace", "keymap", "defaults", "--system", "mac", "--layer", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("-> [0] 03 06 12 03")) << run.err.toStdString();

    const QJsonObject winDefaults = json({"keymap", "defaults", "--system", "win"}).toObject();
    EXPECT_EQ(winDefaults["system"].toInt(), 0);
    EXPECT_EQ(winDefaults["fn"].toInt(), 0);
    // The factory map of the main layer is what a fresh keyboard holds.
    EXPECT_EQ(winDefaults["keyCodes"], json({"keymap", "get"}).toObject()["keyboardLayout"]);
}

} // namespace
