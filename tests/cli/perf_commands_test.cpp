#include "sim_cli_fixture.h"

using namespace vantrel::test;

namespace {

using PerfCommands = SimCliTest;

TEST_F(PerfCommands, ChangedFieldsAreWrittenWithTheRestOfTheRecord) {
    const QJsonObject before = json({"perf", "get", "2-3"}).toObject();

    const QString trace = this->trace({"perf", "set", "2-3", "--mode", "rt", "--rt-first", "0.25",
                                       "--rt-press", "0.05", "--dead-bottom", "0.5"});
    // Read first, then one write of the whole record: mode 1, and 0.5 mm as 500 um at bytes
    // 17-18.
    const auto read = trace.indexOf("-> [0] 04 01 02 03");
    const auto write = trace.indexOf("-> [0] 04 02 02 03 01");
    ASSERT_GE(read, 0) << trace.toStdString();
    ASSERT_GT(write, read) << trace.toStdString();
    const QStringList writeBytes = trace.mid(write).section('\n', 0, 0).section("] ", 1).split(' ');
    EXPECT_EQ(writeBytes.mid(17, 2), (QStringList{"f4", "01"}));
    EXPECT_EQ(writeBytes.value(20), "00"); // the calibration status is never written

    QJsonObject expected = before;
    expected["mode"] = 1;
    expected["rtFirstTouch"] = 0.25;
    expected["rtPress"] = 0.05;
    expected["releaseDeadStroke"] = 0.5;
    EXPECT_EQ(json({"perf", "get", "2-3"}).toObject(), expected);
    // Another key is untouched.
    EXPECT_EQ(json({"perf", "get", "2-4"}).toObject()["mode"].toInt(), before["mode"].toInt());
}

TEST_F(PerfCommands, TravelsAtTheLimits) {
    // Without the vendor service the key's switch is unknown, which allows up to 3.4 mm.
    json({"perf", "set", "0-0", "--actuation", "3.4", "--release", "0", "--axis", "2"});
    const QJsonObject stored = json({"perf", "get", "0-0"}).toObject();
    EXPECT_EQ(stored["normalPress"].toDouble(), 3.4);
    EXPECT_EQ(stored["normalRelease"].toDouble(), 0.0);
    EXPECT_EQ(stored["axis"].toInt(), 2);

    json({"perf", "set", "0-0", "--actuation", "0.001"});
    const CliRun text = run({"perf", "get", "0-0"});
    EXPECT_TRUE(text.out.contains("actuation    0.001 mm")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("mode         single")) << text.out.toStdString();
}

} // namespace
