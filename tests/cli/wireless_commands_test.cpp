// wireless and gamepad commands end to end against vantrel-sim.

#include "support/cli_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vantrel::test;

namespace {

// Runs vantrelctl as a separate process against a simulated keyboard and judges it by exit code,
// standard output and standard error. The sleep and gamepad tests each start a simulator and
// address it in all their runs, so what one run sets a later run can read back; the wired test
// names the `sim` device and a model instead. Output of --json runs passes through a helper that
// gives an empty object for unparsable text, so its members then read as 0, false or an empty
// string.
QJsonObject jsonOf(const CliRun& run) {
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

TEST(WirelessCommands, InfoAndSleepTimes) {
    SimServer sim;
    ASSERT_TRUE(sim.started());
    const QStringList device{"--device", "socket:" + sim.socketPath()};

    const CliRun info = runVantrelctl(device + QStringList{"wireless", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Connection: USB")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("Battery:    57% (charging)")) << info.out.toStdString();

    const CliRun set = runVantrelctl(device + QStringList{"wireless", "sleep", "set", "10", "120"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    // A second process reads the times back, so 10 and 120 have to come from the keyboard and not
    // from the run that set them.
    const CliRun get = runVantrelctl(device + QStringList{"--json", "wireless", "sleep", "get"});
    ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
    EXPECT_EQ(jsonOf(get)["shallowSleepTime"].toInt(), 10);
    EXPECT_EQ(jsonOf(get)["deepSleepTime"].toInt(), 120);

    // Four ways to be refused: 7 as the first time where 10 was taken, a missing second time, a
    // time that is no number, and 0. Bad arguments exit with 64, while the keyboard without the
    // feature below gives 1.
    for (const QStringList& bad : {QStringList{"7", "30"}, QStringList{"5"}, QStringList{"5", "x"},
                                   QStringList{"0", "30"}}) {
        const CliRun run = runVantrelctl(device + QStringList{"wireless", "sleep", "set"} + bad);
        EXPECT_EQ(run.exitCode, 64) << bad.join(' ').toStdString();
    }
}

TEST(WirelessCommands, WiredKeyboardHasNoWirelessMode) {
    const CliRun run =
        runVantrelctl({"--device", "sim", "--model", "vantrel108", "wireless", "info"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no wireless mode")) << run.err.toStdString();
}

TEST(GamepadCommands, OnAndOffFollowTheKeyboardAcrossItsReturn) {
    SimServer sim(SimServer::InDirectory{});
    ASSERT_TRUE(sim.started());
    // The directory stands in for a single socket here, since the keyboard returns under another
    // id, 1ca6:2c09 in classic mode and 1ca6:3503 after off.
    const QStringList device{"--device-dir", sim.directory()};

    const CliRun on = runVantrelctl(device + QStringList{"--json", "gamepad", "on", "classic"});
    ASSERT_EQ(on.exitCode, 0) << on.err.toStdString();
    EXPECT_TRUE(jsonOf(on)["handleEnabled"].toBool());
    EXPECT_EQ(jsonOf(on)["handleMode"].toString(), "classic");
    // Back on the bus as the classic game controller.
    const CliRun list = runVantrelctl(device + QStringList{"list"});
    EXPECT_TRUE(list.out.contains("1ca6:2c09")) << list.out.toStdString();

    const CliRun off = runVantrelctl(device + QStringList{"gamepad", "off"});
    ASSERT_EQ(off.exitCode, 0) << off.err.toStdString();
    EXPECT_TRUE(off.out.contains("Gamepad mode: off")) << off.out.toStdString();
    const CliRun again = runVantrelctl(device + QStringList{"list"});
    EXPECT_TRUE(again.out.contains("1ca6:3503")) << again.out.toStdString();

    const CliRun refused = runVantrelctl(device + QStringList{"gamepad", "on", "nes"});
    EXPECT_EQ(refused.exitCode, 64);
}

} // namespace
