// `vantrelctl keymap restore` against vantrel-sim: the factory maps come back on both systems and
// the keyboard stays on the system it was on.

#include "sim_cli_fixture.h"

#include <QElapsedTimer>

#include <functional>

using namespace vantrel::test;

namespace {

using KeymapRestore = SimCliTest;

QJsonValue gridOf(const QJsonValue& document, const char* field) {
    return document.toObject()[field];
}

// Runs vantrelctl and calls `tick` with the elapsed time every few milliseconds until it ends.
CliRun runTicking(const QStringList& args, const std::function<void(qint64 elapsedMs)>& tick) {
    constexpr int kEveryMs = 5;
    constexpr qint64 kLimitMs = 30000;
    QProcess process;
    process.start(binaryPath(QStringLiteral("vantrelctl")), args);
    CliRun run;
    if (!process.waitForStarted())
        return run;
    QElapsedTimer elapsed;
    elapsed.start();
    while (!process.waitForFinished(kEveryMs)) {
        if (elapsed.elapsed() > kLimitMs) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        tick(elapsed.elapsed());
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Runs vantrelctl while the keyboard sends a mode notice (10, 1, 1) every few milliseconds, the
// report a keyboard sends of its own accord when its mode is switched on the keyboard itself.
CliRun runUnderModeNotices(SimServer& sim, const QStringList& args) {
    return runTicking(args, [&sim](qint64) { sim.control(QStringLiteral("send 0a0101")); });
}

// Mode notices while keys are read and written, with the keyboard answering a little late (so a
// notice often comes first): every key ends as the keyboard holds it, and a restore leaves the
// factory maps on both systems.
TEST_F(KeymapRestore, ModeNoticesDuringReadsAndTheRestoreLeaveEveryKeyAsTheKeyboardHoldsIt) {
    json({"keymap", "set", "2-5", "0x1E", "--layer", "1"});
    const QJsonValue quietRead = gridOf(json({"keymap", "get", "--layer", "1"}), "keyboardLayout");
    std::vector<QJsonValue> defaults;
    for (const char* system : {"win", "mac"})
        for (const char* layer : {"0", "1", "2", "3"})
            defaults.push_back(gridOf(
                json({"keymap", "defaults", "--system", system, "--layer", layer}), "keyCodes"));
    m_sim.control(QStringLiteral("latency 2"));

    const QStringList jsonRun = deviceArgs() + QStringList{QStringLiteral("--json")};
    const CliRun read =
        runUnderModeNotices(m_sim, jsonRun + QStringList{"keymap", "get", "--layer", "1"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(gridOf(QJsonDocument::fromJson(read.out.toUtf8()).object(), "keyboardLayout"),
              quietRead);

    const CliRun restore =
        runUnderModeNotices(m_sim, deviceArgs() + QStringList{"keymap", "restore"});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.contains("1008 key writes")) << restore.out.toStdString();

    m_sim.control(QStringLiteral("latency 0"));
    std::size_t at = 0;
    for (const char* system : {"win", "mac"}) {
        json({"system", "set", system});
        for (const char* layer : {"0", "1", "2", "3"})
            EXPECT_EQ(gridOf(json({"keymap", "get", "--layer", layer}), "keyboardLayout"),
                      defaults[at++])
                << system << " layer " << layer;
    }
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

// A keyboard that refuses the switch to the other system (its answer names the system still in
// force): the restore fails with status 1 and no key code is written to either map.
TEST_F(KeymapRestore, RefusedSystemSwitchFailsBeforeAnyKeyIsWritten) {
    json({"keymap", "set", "1-1", "0x55"});
    const QJsonValue before = gridOf(json({"keymap", "get"}), "keyboardLayout");
    m_sim.control(QStringLiteral("answer 020402 02040200")); // "switch to MAC" -> still WIN

    const CliRun restore = run({"--trace", "keymap", "restore"});
    EXPECT_EQ(restore.exitCode, 1) << restore.err.toStdString();
    EXPECT_TRUE(restore.err.contains("did not take the system type MAC: it reports WIN"))
        << restore.err.toStdString();
    EXPECT_FALSE(restore.err.contains("-> [0] 03 04")) << restore.err.toStdString();
    EXPECT_EQ(gridOf(json({"keymap", "get"}), "keyboardLayout"), before);
}

// The keyboard is unplugged while the command works (its backup reads or the restore's writes):
// the command says it went away (status 2), not that it timed out.
TEST_F(KeymapRestore, UnplugDuringTheRestoreSaysTheKeyboardWentAway) {
    m_sim.control(QStringLiteral("latency 2")); // about two seconds of writes
    bool unplugged = false;
    const CliRun restore =
        runTicking(deviceArgs() + QStringList{"keymap", "restore"}, [&](qint64 elapsedMs) {
            if (!unplugged && elapsedMs > 300) {
                m_sim.control(QStringLiteral("unplug"));
                unplugged = true;
            }
        });
    ASSERT_TRUE(unplugged);
    EXPECT_EQ(restore.exitCode, 2) << restore.err.toStdString();
    EXPECT_FALSE(restore.err.contains("timeout")) << restore.err.toStdString();
}

} // namespace
