/*
 * Runs the macro commands against a simulated keyboard and checks both sides of a write: the
 * report bytes in the trace and what a later get or list returns. The tests rely on slots staying
 * written from one command to the next, so the order of calls inside a test matters. Action
 * strings of a chosen length feed the tests of the budget that the slots share.
 */
#include "sim_cli_fixture.h"

using namespace vantrel::test;

namespace {

using MacroCommands = SimCliTest;

TEST_F(MacroCommands, TwoPageMacroWritesHeaderThenPagesAndReadsBack) {
    // 16 actions: one full page and one action on the second.
    QStringList items;
    QJsonArray expected;
    for (int i = 0; i < 16; ++i) {
        // Two steps share a key code, so the list presses and releases 4, then 5, and so on up to
        // 11 at i = 14 and 15.
        const int code = 4 + i / 2;
        const bool down = i % 2 == 0;
        const int delay = i == 15 ? 32767 : 10 + i;
        items << QStringLiteral("%1:%2:%3").arg(code).arg(down ? "down" : "up").arg(delay);
        expected.append(QJsonObject{{"keyCode", code}, {"status", down ? 1 : 0}, {"delay", delay}});
    }
    const QString trace = this->trace(
        {"macro", "set", "2", "--mode", "1", "--repeat", "3", "--actions", items.join(',')});
    // Counts travel low byte first: 10 00 is 16 actions and 03 00 is repeat 3.
    const auto header = trace.indexOf("-> [0] 07 02 02 01 10 00 03 00 01");
    // An action is four bytes: the key code, then the delay with its top bit set for down. Key 4
    // down for 10 ms is 04 00 0a 80; key 11 up for 32767 ms is 0b 00 ff 7f, which is why the delay
    // cannot go higher. The byte before the actions is the page index.
    const auto page0 = trace.indexOf("-> [0] 07 04 02 00 04 00 0a 80 04 00 0b 00");
    const auto page1 = trace.indexOf("-> [0] 07 04 02 01 0b 00 ff 7f 00 00");
    // indexOf gives -1 for a missing report, so the later comparisons prove presence as well as
    // order only once the header is found.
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
    // Without --repeat, mode 4 stores the largest 16-bit count, which the text output words as
    // "repeat while held".
    EXPECT_EQ(written["header"].toObject()["repNum"].toInt(), 65535);
    EXPECT_EQ(written["pages"].toArray().size(), 1);
    const CliRun text = run({"macro", "get", "0"});
    EXPECT_TRUE(text.out.contains("repeat while held")) << text.out.toStdString();
}

// CODE:down|up:10 actions, pressing and releasing A.
QString actionList(int count) {
    QStringList items;
    // Even steps press and odd ones release, so an even count leaves no key held.
    for (int i = 0; i < count; ++i)
        items << (i % 2 == 0 ? QStringLiteral("4:down:10") : QStringLiteral("4:up:10"));
    return items.join(',');
}

TEST_F(MacroCommands, ListShowsEverySlotAndTheBudget) {
    run({"macro", "set", "3", "--mode", "2", "--repeat", "5", "--actions", actionList(6)});
    const QJsonObject list = json({"macro", "list"}).toObject();
    const QJsonArray macros = list["macros"].toArray();
    ASSERT_EQ(macros.size(), 32); // the virtual keyboard's slots
    EXPECT_EQ(macros[3].toObject()["actNum"].toInt(), 6);
    EXPECT_EQ(macros[3].toObject()["mode"].toInt(), 2);
    EXPECT_EQ(macros[3].toObject()["repNum"].toInt(), 5);
    // The total equals slot 3 alone, so the other slots must count as empty.
    EXPECT_EQ(list["actionsInUse"].toInt(), 6);
    EXPECT_EQ(list["macroNumber"].toInt(), 1600);

    const CliRun text = run({"macro", "list"});
    EXPECT_TRUE(text.out.contains("Macro 3: in use, mode 2, repeat 5, 6 actions\n"))
        << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("Actions in use: 6 of 1600")) << text.out.toStdString();
}

TEST_F(MacroCommands, SetRefusesAMacroOverTheBudgetAndWritesNothing) {
    // 1590 actions here and 20 below make 1610, ten over the budget, though either list would fit
    // by itself.
    ASSERT_EQ(run({"macro", "set", "0", "--mode", "0", "--actions", actionList(1590)}).exitCode, 0);
    const CliRun refused =
        run({"--trace", "macro", "set", "1", "--mode", "0", "--actions", actionList(20)});
    // Refused input after the slots were read: status 1, as for any refusal after talking to the
    // keyboard.
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(
        "The macros together may hold at most 1600 actions; delete some macro actions first."))
        << refused.err.toStdString();
    // 07 02 starts a header report and 07 04 a page; a refusal must come before both, or the slot
    // would be left half written.
    EXPECT_FALSE(refused.err.contains("-> [0] 07 02")) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains("-> [0] 07 04")) << refused.err.toStdString();

    // Slot 0 edited in place may take the whole budget: its own 1590 actions are not counted.
    EXPECT_EQ(run({"macro", "set", "0", "--mode", "0", "--actions", actionList(1600)}).exitCode, 0);
    // The new list replaced the old one: 1600 in use, not 3190.
    EXPECT_EQ(json({"macro", "list"}).toObject()["actionsInUse"].toInt(), 1600);
}

} // namespace
