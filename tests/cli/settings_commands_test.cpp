/*
 * Checks the commands for profiles, system, report rate, sleep time, colours, calibration and
 * reset by writing a value and reading it back with a second command. Most tests go through the
 * fixture's helpers, which finish one command before the next starts. The profile test instead
 * keeps a process open while the simulator is told to change underneath it. The reset tests first
 * store a sleep time of 42 and use it as a mark that shows whether a reset took place.
 */
#include "sim_cli_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace vantrel::test;

namespace {

using SettingsCommands = SimCliTest;

TEST_F(SettingsCommands, ProfileSwitchOnTheKeyboardShowsInTheTrace) {
    EXPECT_EQ(json({"profile", "set", "2"}).toObject()["number"].toInt(), 2);
    EXPECT_EQ(json({"profile", "get"}).toObject()["key"].toString(), "Config2");
    const QJsonObject list = json({"profile", "list"}).toObject();
    EXPECT_EQ(list["current"].toInt(), 2);
    EXPECT_EQ(list["profiles"].toArray().size(), 4);

    // The keyboard holds its answers back so that vantrelctl is still connected when the user
    // switches the profile on the keyboard itself.
    m_sim.control("latency 3000");
    // Started by hand because the test must act while the command is still waiting. Its --timeout
    // of 6000 has to stay above the latency of 3000, or it would give up before the answer.
    QProcess reader;
    reader.start(binaryPath("vantrelctl"),
                 deviceArgs() + QStringList{"--trace", "--timeout", "6000", "profile", "get"});
    QString err;
    QDeadlineTimer deadline(10000);
    // Wait until the request is seen in the trace. Switching the profile earlier could happen
    // before the command is connected, and the unasked report would be missed.
    while (!err.contains("-> [0] 02 03 01") && !deadline.hasExpired() &&
           reader.state() != QProcess::NotRunning) {
        reader.waitForReadyRead(100);
        err += QString::fromUtf8(reader.readAllStandardError());
    }
    ASSERT_TRUE(err.contains("-> [0] 02 03 01")) << err.toStdString();
    m_sim.control("profile 4");
    ASSERT_TRUE(reader.waitForFinished(10000));
    // Only what came after the loop is left in the pipe, so it is appended to the text already
    // collected.
    err += QString::fromUtf8(reader.readAllStandardError());
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    // The report 2, 3, 1, slot (slot 3 is profile 4) arrives unasked.
    EXPECT_TRUE(err.contains("<- [0] 02 03 01 03")) << err.toStdString();
    // The request went out while profile 2 was current, yet the command must print the one
    // switched to meanwhile.
    EXPECT_TRUE(out.contains("Profile 4 (Config4)")) << out.toStdString();

    // Put the speed back, or the next command would wait for the held answers too.
    m_sim.control("latency 0");
    EXPECT_EQ(json({"profile", "get"}).toObject()["number"].toInt(), 4);
}

// A command that writes a setting, the one that reads it, and the field to compare.
struct SettingRoundTrip {
    QStringList set;
    QStringList get;
    const char* field;
    // Compared together with its JSON type: the number 15 does not equal the text "15".
    QJsonValue expected;
};

TEST_F(SettingsCommands, WrittenSettingsReadBack) {
    // Several rows are written in one form and read in another: 500hz comes back as R500Hz, and
    // the green part of FF8000 is 0x80, or 128. The name with accents shows that text beyond ASCII
    // survives the trip.
    const std::vector<SettingRoundTrip> cases = {
        {{"system", "set", "mac"}, {"system", "get"}, "key", "MAC"},
        {{"rate", "set", "500hz"}, {"rate", "get"}, "key", "R500Hz"},
        {{"rate", "set", "R125Hz"}, {"rate", "get"}, "value", 6},
        {{"sleep", "set", "15"}, {"sleep", "get"}, "lightingSleepTime", 15},
        {{"shell-color", "set", "#FF8000"}, {"shell-color", "get"}, "G", 128},
        {{"profile", "name", "set", "3", "Racing ünï"},
         {"profile", "name", "get", "3"},
         "name",
         "Racing ünï"},
    };
    for (const auto& c : cases) {
        json(c.set);
        EXPECT_EQ(json(c.get).toObject().value(c.field), c.expected)
            << c.set.join(' ').toStdString();
    }

    // A name of 33 bytes loses its last whole character.
    const QString name = QString(11, QChar(0x4E2D)); // 11 three-byte characters
    // Ten characters, 30 bytes, are left: the cut falls between characters, so no broken piece of
    // the eleventh stays behind.
    EXPECT_EQ(json({"profile", "name", "set", "1", name}).toObject()["name"].toString(),
              QString(10, QChar(0x4E2D)));
}

TEST_F(SettingsCommands, QueriesPrintTheirValues) {
    const QJsonArray rates = json({"rate", "list"}).toArray();
    ASSERT_FALSE(rates.isEmpty());
    EXPECT_TRUE(rates[0].toObject()["key"].toString().startsWith('R'));
    // The label is the key without its leading R.
    EXPECT_EQ("R" + rates[0].toObject()["label"].toString(), rates[0].toObject()["key"].toString());

    EXPECT_GT(json({"precision"}).toObject()["min"].toDouble(), 0.0);
    EXPECT_GT(json({"macro", "space"}).toObject()["macroCount"].toInt(), 0);
    const QJsonObject areas = json({"lighting-areas"}).toObject();
    EXPECT_EQ(areas["areas"].toArray().size(), areas["total"].toInt());

    const CliRun text = run({"lighting-areas"});
    EXPECT_TRUE(text.out.startsWith("AREA  EFFECTS  ROWS  COLS\n")) << text.out.toStdString();
}

TEST_F(SettingsCommands, CalibrationSampleShowsEveryKey) {
    // Sampling is switched on first and off again after the JSON checks; the text sample further
    // down is taken with calibration off and must still succeed.
    json({"calibrate", "on"});
    const QJsonObject sample = json({"calibrate", "sample"}).toObject();
    for (const char* grid : {"adc", "travel", "status"}) {
        const QJsonArray rows = sample[grid].toArray();
        ASSERT_EQ(rows.size(), 6) << grid;
        for (const auto& row : rows)
            EXPECT_EQ(row.toArray().size(), 21) << grid;
    }
    json({"calibrate", "off"});

    // Text: three titled grids, each a header and six rows.
    const CliRun text = run({"calibrate", "sample"});
    ASSERT_EQ(text.exitCode, 0);
    // Blank lines between the grids and the final line break are dropped, which leaves a title, a
    // header and six rows per grid: 24 lines, with titles at 0, 8 and 16.
    const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3 * 8) << text.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Raw sensor values"));
    EXPECT_TRUE(lines[8].startsWith("Travel"));
    EXPECT_TRUE(lines[16].startsWith("Calibration status"));
}

TEST_F(SettingsCommands, FactoryResetRestoresDefaults) {
    json({"sleep", "set", "42"});
    const QString trace = this->trace({"reset", "lighting", "--yes"});
    EXPECT_TRUE(trace.contains("-> [0] 02 01 03")) << trace.toStdString();
    json({"reset", "--yes"});
    // The factory value itself is not pinned here, only that 42 is gone.
    EXPECT_NE(json({"sleep", "get"}).toObject()["lightingSleepTime"].toInt(), 42);
}

// The backup before a reset cannot be written: nothing is reset, the message names --no-backup,
// and with it the reset goes ahead.
TEST_F(SettingsCommands, AFailedBackupStopsTheResetUntilNoBackupIsGiven) {
    json({"sleep", "set", "42"});
    QTemporaryDir data;
    // A plain file with the folder's name makes creating the folder fail whatever the user's
    // permissions are.
    QFile blocker(data.filePath("vantrel")); // where the backup folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Kept so that later tests get their data folder back.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const CliRun refused = run({"reset", "--yes"});
    // Read between the two resets, since the forced one would wipe the evidence. The checks come
    // after the variable is restored.
    const int sleepAfterRefusal = json({"sleep", "get"}).toObject()["lightingSleepTime"].toInt();
    const CliRun forced = run({"--no-backup", "reset", "--yes"});
    qputenv("XDG_DATA_HOME", dataHome);

    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains("--no-backup")) << refused.err.toStdString();
    EXPECT_EQ(sleepAfterRefusal, 42) << "nothing was reset";
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_NE(json({"sleep", "get"}).toObject()["lightingSleepTime"].toInt(), 42);
}

} // namespace
