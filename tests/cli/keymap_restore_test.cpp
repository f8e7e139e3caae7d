// `vantrelctl keymap restore` against vantrel-sim: the factory maps come back on both systems and
// the keyboard stays on the system it was on.

#include "sim_cli_fixture.h"

using namespace vantrel::test;

namespace {

using KeymapRestore = SimCliTest;

QJsonValue gridOf(const QJsonValue& document, const char* field) {
    return document.toObject()[field];
}

TEST_F(KeymapRestore, PutsTheFactoryCodesBackOnBothSystems) {
    const QJsonValue winDefaults =
        gridOf(json({"keymap", "defaults", "--system", "win", "--layer", "1"}), "keyCodes");
    const QJsonValue macDefaults =
        gridOf(json({"keymap", "defaults", "--system", "mac"}), "keyCodes");
    // Change a key on Windows layer 1 and on Mac layer 0, then go back to Windows.
    json({"keymap", "set", "2-5", "0x1E", "--layer", "1"});
    json({"system", "set", "mac"});
    json({"keymap", "set", "1-1", "0x55"});
    json({"system", "set", "win"});
    ASSERT_NE(gridOf(json({"keymap", "get", "--layer", "1"}), "keyboardLayout"), winDefaults);

    const CliRun plain = run({"keymap", "restore"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.out.contains("1008 key writes")) << plain.out.toStdString();
    // Not a terminal: progress comes as plain lines on the error stream, ending at 100 %.
    EXPECT_TRUE(plain.err.contains("restoring WIN 100%")) << plain.err.toStdString();
    EXPECT_TRUE(plain.err.contains("restoring MAC ")) << plain.err.toStdString();
    EXPECT_FALSE(plain.err.contains('\r'));

    EXPECT_EQ(gridOf(json({"keymap", "get", "--layer", "1"}), "keyboardLayout"), winDefaults);
    json({"system", "set", "mac"});
    EXPECT_EQ(gridOf(json({"keymap", "get"}), "keyboardLayout"), macDefaults);
    json({"system", "set", "win"});

    const QJsonObject result = json({"keymap", "restore"}).toObject();
    EXPECT_EQ(result["writes"].toInt(), 1008);
    EXPECT_EQ(result["system"].toString(), "WIN");
}

} // namespace
