#include "sim_cli_fixture.h"

using namespace vantrel::test;

namespace {

using MacroCommands = SimCliTest;

TEST_F(MacroCommands, TwoPageMacroWritesHeaderThenPagesAndReadsBack) {
    // 16 actions: one full page and one action on the second.
    QStringList items;
    QJsonArray expected;
    for (int i = 0; i < 16; ++i) {
        const int code = 4 + i / 2;
        const bool down = i % 2 == 0;
        const int delay = i == 15 ? 32767 : 10 + i;
        items << QStringLiteral("%1:%2:%3").arg(code).arg(down ? "down" : "up").arg(delay);
        expected.append(QJsonObject{{"keyCode", code}, {"status", down ? 1 : 0}, {"delay", delay}});
    }
    const QString trace = this->trace(
        {"macro", "set", "2", "--mode", "1", "--repeat", "3", "--actions", items.join(',')});
    const auto header = trace.indexOf("-> [0] 07 02 02 01 10 00 03 00 01");
    const auto page0 = trace.indexOf("-> [0] 07 04 02 00 04 00 0a 80 04 00 0b 00");
    const auto page1 = trace.indexOf("-> [0] 07 04 02 01 0b 00 ff 7f 00 00");
    ASSERT_GE(header, 0) << trace.toStdString();
    EXPECT_GT(page0, header) << trace.toStdString();
    EXPECT_GT(page1, page0) << trace.toStdString();

    const QJsonObject macro = json({"macro", "get", "2"}).toObject();
    EXPECT_EQ(macro["macroId"].toInt(), 2);
    EXPECT_TRUE(macro["valid"].toBool());
    EXPECT_EQ(macro["actNum"].toInt(), 16);
    EXPECT_EQ(macro["repNum"].toInt(), 3);
    EXPECT_EQ(macro["mode"].toInt(), 1);
    // The padding of the last page is not shown.
    EXPECT_EQ(macro["actions"].toArray(), expected);

    const CliRun text = run({"macro", "get", "2"});
    EXPECT_TRUE(text.out.startsWith("Macro 2: in use, mode 1, repeat 3, 16 actions\n"))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("  16  0x000b  up   32767 ms")) << text.out.toStdString();
}

TEST_F(MacroCommands, HoldModesRepeatWhileHeld) {
    const QJsonObject written =
        json({"macro", "set", "0", "--mode", "4", "--actions", "0x04:down:5,0x04:up:5"}).toObject();
    EXPECT_EQ(written["header"].toObject()["repNum"].toInt(), 65535);
    EXPECT_EQ(written["pages"].toArray().size(), 1);
    const CliRun text = run({"macro", "get", "0"});
    EXPECT_TRUE(text.out.contains("repeat while held")) << text.out.toStdString();
}

} // namespace
