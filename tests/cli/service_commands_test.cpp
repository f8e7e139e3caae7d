// The commands that ask the vendor web service (switches, firmware check, the bounds of perf set)
// and calibrate watch, with the real binaries against vantrel-sim and its fake service.

#include "sim_cli_fixture.h"

#include <QDeadlineTimer>

using namespace vantrel::test;

namespace {

// vantrel-sim with its fake service; the environment names the service only where a test says.
class ServiceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_service.started());
        // A value set in the developer's own environment would otherwise decide the results of the
        // tests that run without a service.
        qunsetenv("VANTREL_SERVICE_URL");
    }
    // The variable belongs to the whole test process. It is cleared even when a fatal check ended
    // the test early, so later tests do not inherit it.
    void TearDown() override { qunsetenv("VANTREL_SERVICE_URL"); }

    // Call this before starting a command. The address is asked from the running server, not fixed
    // here.
    void useService() { qputenv("VANTREL_SERVICE_URL", m_service.serviceAddress().toUtf8()); }
    // The same keyboard, served with a fake service next to it.
    CliRun runServed(const QStringList& args) {
        return runVantrelctl(QStringList{QStringLiteral("--device"),
                                         QStringLiteral("socket:") + m_service.socketPath()} +
                             args);
    }

    // Started anew for each test; it is both the keyboard behind the socket and the source of the
    // service address.
    SimServer m_service{{QStringLiteral("--service"), QStringLiteral("0")}};
};

TEST_F(ServiceCommands, SwitchesNamesEachKeysSwitchFromTheService) {
    useService();
    const CliRun run = runServed({"--json", "switches"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(json["version"].toString(), "v1");
    EXPECT_FALSE(json.contains("unnamed"));
    // Fatal, like the check for empty keys below, because the first key is read afterwards.
    ASSERT_EQ(json["offered"].toArray().size(), 4);
    const QJsonArray keys = json["keys"].toArray();
    ASSERT_FALSE(keys.isEmpty());
    const QJsonObject first = keys.first().toObject();
    EXPECT_EQ(first["switch"].toObject()["name"].toString(), "Nebula HE");
    EXPECT_EQ(first["switch"].toObject()["travel"].toString(), "4.0");
}

TEST_F(ServiceCommands, WithoutAServiceSwitchesSaysWhyTheNamesAreMissing) {
    const CliRun run = runServed({"switches"});
    // Missing names are not an error: the command still lists the switches by number and ends with
    // 0. The firmware check has nothing to tell without the service and ends with 1.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Switch names unavailable:")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("VANTREL_SERVICE_URL")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("unknown (switch 0 of the keyboard's list)"))
        << run.out.toStdString();
}

TEST_F(ServiceCommands, FirmwareCheckTellsWhetherTheOfferedVersionDiffers) {
    useService();
    const CliRun run = runServed({"--json", "firmware", "check"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // The installed version has no leading v while the offered one does.
    EXPECT_EQ(json["installed"].toString(), "1.0.3.2");
    EXPECT_EQ(json["offered"].toString(), "v1.0.9.0");
    EXPECT_TRUE(json["updateAvailable"].toBool());
    EXPECT_EQ(json["firmwares"].toArray().size(), 2);

    // The same keyboard is asked again, now with no service named.
    qunsetenv("VANTREL_SERVICE_URL");
    const CliRun offline = runServed({"firmware", "check"});
    EXPECT_EQ(offline.exitCode, 1);
    EXPECT_TRUE(offline.err.contains("VANTREL_SERVICE_URL")) << offline.err.toStdString();
}

TEST_F(ServiceCommands, PerfSetAppliesTheEditorsBoundsAndNamesThem) {
    struct Case {
        // Whether the service is named for this row.
        bool service;
        QStringList args;
        bool accepted;
        // Left empty in accepted rows, where it is not read.
        QString named; // part of the refusal
    };
    // With the service the limit is the 4 mm travel of the key's switch; without it 3.4 mm. So 4
    // passes in one setting and 3.5 fails in the other. The first two rows run the same command to
    // look for two parts of one message.
    const std::vector<Case> cases = {
        {true, {"--actuation", "9"}, false, "outside 0.001-4 mm"},
        {true, {"--actuation", "9"}, false, "Nebula HE"},
        {true, {"--actuation", "4"}, true, {}},
        {false, {"--actuation", "3.5"}, false, "outside 0.001-3.4 mm"},
        {false, {"--actuation", "3.4"}, true, {}},
        {false, {"--actuation", "0"}, false, "the smallest travel"},
        {false, {"--dead-top", "1.5"}, false, "outside 0-1 mm"},
        {false, {"--dead-bottom", "1"}, true, {}},
    };
    for (const Case& c : cases) {
        // Adds the arguments to failures inside the loop; it does not show whether the service was
        // on.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Both branches are needed, as the variable keeps its value from the row before.
        if (c.service)
            useService();
        else
            qunsetenv("VANTREL_SERVICE_URL");
        const CliRun run = runServed(QStringList{"--trace", "perf", "set", "2-3"} + c.args);
        if (c.accepted) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            continue;
        }
        // These values are well formed and break only a bound that depends on the key, hence 1 and
        // not the 64 of a bad command line.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("-> [0] 04 02")) << "nothing is written";
    }
}

TEST_F(ServiceCommands, CalibrateWatchPrintsSamplesAndSwitchesOffWhenTerminated) {
    // The command runs until it is stopped, so the test holds the process itself and does not wait
    // for a finished run.
    QProcess watch;
    watch.start(binaryPath("vantrelctl"),
                {"--trace", "--device", "socket:" + m_service.socketPath(), "calibrate", "watch"});
    QByteArray out;
    QDeadlineTimer deadline(20000);
    // Stops at three samples, at the time limit, or when the process has ended; without the last
    // condition an early exit would cost the full 20 seconds.
    while (out.count("sample ") < 3 && !deadline.hasExpired() &&
           watch.state() != QProcess::NotRunning) {
        watch.waitForReadyRead(100);
        // Counting over everything collected so far also finds a word that was split between two
        // reads.
        out += watch.readAllStandardOutput();
    }
    ASSERT_GE(out.count("sample "), 3) << out.toStdString();
    // Asks the process to end and does not kill it, so it has the chance to switch calibration
    // off. Had the signal ended it directly, the exit status below would not be normal.
    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(10000));
    // The closing line is printed after the loop's last read, so it has to be added before the end
    // of the output is checked.
    out += watch.readAllStandardOutput();
    const QString trace = QString::fromUtf8(watch.readAllStandardError());
    EXPECT_EQ(watch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.exitCode(), 0);
    EXPECT_TRUE(out.endsWith("Calibration off.\n")) << out.toStdString();
    // The close went out after the last live read, and was answered.
    const auto close = trace.lastIndexOf("-> [0] 02 06 01");
    // The last occurrence counts here, and it must exist: with -1 the comparison with the answer
    // below would prove nothing.
    ASSERT_GE(close, 0) << trace.toStdString();
    EXPECT_GT(close, trace.lastIndexOf("-> [0] 04 03"));
    EXPECT_GT(trace.lastIndexOf("<- [0] 02 06"), close) << trace.toStdString();
}

} // namespace
