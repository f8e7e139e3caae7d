// vantrelctl lighting …: set then get over a socket against vantrel-sim, the keyboard's own
// light keys, and bad input refused before any lighting frame is written.

#include "support/cli_process.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

using namespace vantrel::test;

namespace {

class LightingCli {
public:
    explicit LightingCli(const QStringList& simArguments = {}) : m_sim(simArguments) {}
    bool started() const { return m_sim.started(); }
    SimServer& sim() { return m_sim; }

    CliRun run(const QStringList& arguments) {
        return runVantrelctl(QStringList{"--device", "socket:" + m_sim.socketPath()} + arguments);
    }
    // Runs a command with --json that must succeed; yields its document.
    QJsonObject json(const QStringList& arguments) {
        const CliRun result = run(QStringList{"--json"} + arguments);
        EXPECT_EQ(result.exitCode, 0)
            << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).object();
    }

private:
    SimServer m_sim;
};

TEST(LightingCommandsEndToEnd, SetThenGetEachKindOfRecord) {
    LightingCli cli;
    ASSERT_TRUE(cli.started());

    // Base record: only what is given changes.
    cli.json({"lighting", "set", "--mode", "3", "--brightness", "70", "--direction", "backward",
              "--color", "2"});
    cli.json({"lighting", "set", "--off", "--speed", "20"});
    QJsonObject base = cli.json({"lighting", "get"});
    EXPECT_EQ(base["area"].toString(), "Keyboard");
    EXPECT_EQ(base["open"].toString(), "Close");
    EXPECT_EQ(base["mode"].toInt(), 3);
    EXPECT_EQ(base["luminance"].toInt(), 70);
    EXPECT_EQ(base["speed"].toInt(), 20);
    EXPECT_EQ(base["direction"].toString(), "Backward");
    EXPECT_EQ(base["selectStaticColor"].toInt(), 2);
    // A decorative area keeps its own record.
    EXPECT_EQ(cli.json({"lighting", "get", "--area", "decorate1"})["mode"].toInt(), 0);

    // Plain output of the same record.
    const CliRun plain = cli.run({"lighting", "get"});
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_TRUE(plain.out.contains("Brightness:  70")) << plain.out.toStdString();

    // Palette: eight colours, read back in the order given.
    const QStringList colors = {"123456",  "FF0000", "00FF00", "0000FF",
                                "#ABCDEF", "000000", "FFFFFF", "808080"};
    cli.json(QStringList{"lighting", "palette", "set", "--area", "Decorate1"} + colors);
    const QJsonArray palette =
        cli.json({"lighting", "palette", "get", "--area", "Decorate1"})["staticColors"].toArray();
    ASSERT_EQ(palette.size(), 8);
    EXPECT_EQ(palette[0].toString(), "#123456");
    EXPECT_EQ(palette[4].toString(), "#ABCDEF");
    EXPECT_NE(cli.json({"lighting", "palette", "get"})["staticColors"].toArray()[0].toString(),
              "#123456");

    // Colour correction.
    cli.json({"lighting", "correction", "set", "10", "20", "30"});
    const QJsonObject correction = cli.json({"lighting", "correction", "get"});
    EXPECT_EQ(correction["R"].toInt(), 10);
    EXPECT_EQ(correction["G"].toInt(), 20);
    EXPECT_EQ(correction["B"].toInt(), 30);

    // Per-LED colours of the main area and of a decorative area; the LEDs not named keep theirs.
    cli.json({"lighting", "custom", "set", "2-5=FF8000", "5-20=010203"});
    cli.json({"lighting", "custom", "set", "0-0=00FF00"});
    QJsonObject keys = cli.json({"lighting", "custom", "get"});
    EXPECT_EQ(keys["rows"].toInt(), 6);
    EXPECT_EQ(keys["cols"].toInt(), 21);
    const QJsonArray custom = keys["custom"].toArray();
    ASSERT_EQ(custom.size(), 3);
    EXPECT_EQ(custom[0].toObject()["position"].toString(), "0-0");
    EXPECT_EQ(custom[1].toObject()["color"].toString(), "#FF8000");
    EXPECT_EQ(custom[2].toObject()["position"].toString(), "5-20");

    cli.json({"lighting", "custom", "set", "--area", "Decorate1", "0-3=ABCDEF"});
    const QJsonObject strip = cli.json({"lighting", "custom", "get", "--area", "Decorate1"});
    EXPECT_EQ(strip["rows"].toInt(), 1);
    ASSERT_EQ(strip["custom"].toArray().size(), 1);
    EXPECT_EQ(strip["custom"].toArray()[0].toObject()["position"].toString(), "0-3");

    cli.json({"lighting", "custom", "set", "--clear"});
    EXPECT_TRUE(cli.json({"lighting", "custom", "get"})["custom"].toArray().isEmpty());
    EXPECT_EQ(
        cli.json({"lighting", "custom", "get", "--area", "Decorate1"})["custom"].toArray().size(),
        1);
}

// Upper and lower lights are offered only where the main area has both.
TEST(LightingCommandsEndToEnd, DoubleLightingStatesFollowTheModel) {
    for (const char* model : {"vantrel75", "vantrel108"}) {
        SCOPED_TRACE(model);
        LightingCli cli({"--model", model});
        ASSERT_TRUE(cli.started());
        const bool doubleLit = cli.json({"lighting", "get"})["lamp"].toString() == "DoubleLighting";
        const CliRun upper = cli.run({"lighting", "set", "--state", "openup"});
        if (doubleLit) {
            EXPECT_EQ(upper.exitCode, 0) << upper.err.toStdString();
            EXPECT_EQ(cli.json({"lighting", "get"})["open"].toString(), "OpenUp");
        } else {
            // Refused once the keyboard said it has one light row: not a usage error.
            EXPECT_EQ(upper.exitCode, 1);
            EXPECT_TRUE(upper.err.contains("one light")) << upper.err.toStdString();
            EXPECT_EQ(cli.json({"lighting", "get"})["open"].toString(), "Open");
        }
    }
}

TEST(LightingCommandsEndToEnd, LightKeysOnTheKeyboardChangeTheEffect) {
    LightingCli cli;
    ASSERT_TRUE(cli.started());
    cli.sim().control("light 4");
    // The control line is read while the server runs; give it a moment.
    QDeadlineTimer deadline(5000);
    int mode = -1;
    while (!deadline.hasExpired() && (mode = cli.json({"lighting", "get"})["mode"].toInt()) != 4)
        QThread::msleep(50);
    EXPECT_EQ(mode, 4);
}

// 64 for a bad command line (nothing sent); 1 for a value the keyboard turns out not to take
// once its lighting hardware was read.
struct RefusedCase {
    QStringList arguments;
    const char* says;
    int exitCode = 64;
};

TEST(LightingCommandsEndToEnd, BadInputIsRefusedBeforeAnyLightingWrite) {
    LightingCli cli;
    ASSERT_TRUE(cli.started());
    const std::vector<RefusedCase> cases = {
        {{"lighting", "set", "--brightness", "101"}, "--brightness"},
        {{"lighting", "set", "--speed", "-1"}, "--speed"},
        {{"lighting", "set", "--on", "--off"}, "only one"},
        {{"lighting", "set", "--state", "Half"}, "unknown state"},
        {{"lighting", "set", "--direction", "up"}, "forward or backward"},
        {{"lighting", "set", "--color", "8"}, "--color"},
        {{"lighting", "set"}, "nothing to change"},
        {{"lighting", "set", "--mode", "255"}, "effects, numbered", 1},
        {{"lighting", "get", "--area", "Decorate9"}, "unknown lighting area"},
        {{"lighting", "get", "--area", "Decorate3"}, "no lighting area Decorate3", 1},
        {{"lighting", "palette", "set", "112233"}, "exactly 8"},
        {{"lighting", "palette", "set", "11223", "1", "2", "3", "4", "5", "6", "7"}, "RRGGBB"},
        {{"lighting", "correction", "set", "1", "2"}, "missing"},
        {{"lighting", "correction", "set", "1", "2", "101"}, "B"},
        {{"lighting", "custom", "set", "2-5=GG0000"}, "ROW-COL=RRGGBB"},
        {{"lighting", "custom", "set", "6-0=FF0000"}, "outside Keyboard", 1},
        {{"lighting", "custom", "set", "--area", "Decorate1", "0-40=FF0000"},
         "outside Decorate1",
         1},
        {{"lighting", "custom", "set", "--clear", "1-1=000000"}, "--clear"},
        {{"lighting", "custom", "set"}, "--clear"},
        {{"lighting", "palette", "get", "--bogus", "1"}, "unknown option"},
    };
    for (const auto& c : cases) {
        const CliRun run = cli.run(QStringList{"--trace"} + c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        // The usage follows only a bad command line.
        EXPECT_EQ(run.err.contains("Usage: vantrelctl"), c.exitCode == 64) << run.err.toStdString();
        // Reads of the lighting hardware may go out; no lighting write does.
        EXPECT_FALSE(run.err.contains("-> [0] 05 02")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("-> [0] 05 04")) << run.err.toStdString();
    }
}

} // namespace
