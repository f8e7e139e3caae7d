// Which keyboard vantrelctl talks to: device options that name different keyboards are refused,
// --device picks one of several, and commands that overwrite a keyboard never guess.

#include "sim/model.h"
#include "sim/sim_test_support.h"
#include "sim/virtual_keyboard.h"
#include "support/cli_process.h"
#include "tools/sim/sim_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace vantrel::test {
namespace {

// Two virtual keyboards served in one directory, told apart by their serial numbers.
class TwoKeyboards : public ::testing::Test {
protected:
    // Both keyboards use the same model. SER-A becomes index 0 and SER-B index 1, which the tests
    // rely on when they count requests. A failed ASSERT_TRUE ends the setup, and the test body is
    // then skipped.
    void SetUp() override {
        for (const char* serial : {"SER-A", "SER-B"}) {
            sim::Model model = sim::modelByName("vantrel75");
            model.descriptor.serial = serial;
            auto server = std::make_unique<ThreadedSimServer>(model);
            const QString path = dir.filePath(QStringLiteral("%1.sock").arg(serial));
            bool listening = false;
            // The result is read right after the call, so withServer has to run the lambda to its
            // end before it returns.
            server->withServer([&](sim::SimServer& s) { listening = s.listenOn(path); });
            ASSERT_TRUE(listening);
            servers.push_back(std::move(server));
        }
    }
    // How many requests keyboard `index` received.
    std::size_t requestsTo(int index) {
        std::size_t count = 0;
        servers.at(index)->withServer([&](sim::SimServer& s) {
            // Each record has a direction, and those going to the keyboard add one. The count is a
            // running total, so a test that wants one command's share must take a reading before
            // it.
            for (const auto& record : s.keyboard().traffic())
                count += record.direction == sim::TrafficRecord::Direction::ToKeyboard;
        });
        return count;
    }
    CliRun ctl(const QStringList& arguments) {
        // The trace goes to the error stream, where -> marks a request sent.
        return runVantrelctl(QStringList{"--device-dir", dir.path(), "--trace"} + arguments);
    }

    // Declared before the servers so that it is destroyed after them: their sockets lie in this
    // directory.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<ThreadedSimServer>> servers;
};

TEST_F(TwoKeyboards, ADestructiveCommandRefusesToGuessAndNamesThem) {
    QTemporaryDir files;
    const QString image = files.filePath("fw.bin");
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The image needs some content: an empty or unreadable file is refused with 65, which would
    // hide the 64 expected for the open choice of keyboard.
    file.write(QByteArray(64, 'x'));
    file.close();
    for (const QStringList& command :
         {QStringList{"reset", "--yes"}, QStringList{"keymap", "restore"},
          QStringList{"flash", image}}) {
        const CliRun run = ctl(command);
        SCOPED_TRACE(command.join(' ').toStdString());
        EXPECT_EQ(run.exitCode, 64) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("several keyboards")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("SER-A") && run.err.contains("SER-B"))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("->")) << "nothing is sent";
    }
    // Counted at the keyboards themselves, so the check does not rest on the trace alone.
    EXPECT_EQ(requestsTo(0) + requestsTo(1), 0u);
}

TEST_F(TwoKeyboards, DeviceOptionPicksOneBySerialOrPath) {
    const CliRun bySerial = ctl({"--device", "serial:SER-B", "reset", "Lighting", "--yes"});
    ASSERT_EQ(bySerial.exitCode, 0) << bySerial.err.toStdString();
    EXPECT_EQ(requestsTo(0), 0u);
    EXPECT_GT(requestsTo(1), 0u);

    // Keyboard B already has requests from the first command, so its count is saved and must not
    // grow while A is addressed by path.
    const std::size_t before = requestsTo(1);
    const CliRun byPath =
        ctl({"--device", "path:" + dir.filePath("SER-A.sock"), "reset", "Lighting", "--yes"});
    ASSERT_EQ(byPath.exitCode, 0) << byPath.err.toStdString();
    EXPECT_GT(requestsTo(0), 0u);
    EXPECT_EQ(requestsTo(1), before);

    // A well-formed choice that matches no keyboard ends with 2, unlike the 64 for a command line
    // that leaves the choice open.
    const CliRun none = ctl({"--device", "serial:SER-C", "info"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("No keyboard found with serial number SER-C"))
        << none.err.toStdString();

    // Commands that only read still take the first keyboard found.
    EXPECT_EQ(ctl({"info"}).exitCode, 0);
}

// Options naming different keyboards are refused before anything is looked up or sent.
TEST(DeviceOptions, ConflictingOptionsAreRefused) {
    struct Row {
        QStringList arguments;
        const char* says;
    };
    // The sockets named here need not exist: a lookup that finds no keyboard ends with 2, so 64
    // shows that the options were judged first.
    const std::vector<Row> rows = {
        {{"--device", "socket:/tmp/a.sock", "--device-dir", "/tmp", "flash", "fw.bin"},
         "name different keyboards"},
        {{"--device", "sim", "--device-dir", "/tmp", "info"}, "name different keyboards"},
        {{"--device", "socket:/tmp/a.sock", "--model", "vantrel108", "info"}, "--model applies"},
        {{"--device", "serial:", "info"}, "--device takes"},
    };
    for (const auto& row : rows) {
        const CliRun run = runVantrelctl(row.arguments);
        EXPECT_EQ(run.exitCode, 64) << row.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(row.says)) << run.err.toStdString();
    }
}

} // namespace
} // namespace vantrel::test
