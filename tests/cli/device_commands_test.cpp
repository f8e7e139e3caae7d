/*
 * Runs vantrelctl as a user would and judges it by exit code, output and error text. Where a
 * keyboard is needed, it is a simulator reached through a socket or the virtual one built into the
 * command. Results are expected on the output stream, traces and failure messages on the error
 * stream.
 */
#include "support/cli_process.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vantrel::test;

namespace {

TEST(DeviceCommandsEndToEnd, InfoOverASocketWithTrace) {
    SimServer sim;
    ASSERT_TRUE(sim.started());
    const QString device = QStringLiteral("socket:") + sim.socketPath();

    const CliRun info = runVantrelctl({"--device", device, "--trace", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Protocol version: 1.1.5.0")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("Board id:         3670017")) << info.out.toStdString();
    // The trace shows each request and its answer.
    EXPECT_TRUE(info.err.contains("-> [0] 01 01 00")) << info.err.toStdString();
    EXPECT_TRUE(info.err.contains("<- [0] 01 01 01 01 05 00")) << info.err.toStdString();

    const CliRun json = runVantrelctl({"--device", device, "--json", "info"});
    ASSERT_EQ(json.exitCode, 0);
    const auto doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc["protocolVersion"].toString(), "1.1.5.0");
    EXPECT_EQ(doc["info"].toObject()["boardId"].toInteger(), 3670017);
    EXPECT_TRUE(doc["features"].toObject()["extendedFunctions"].toObject()["gamepad"].toBool());

    const CliRun list = runVantrelctl({"--device", device, "list"});
    ASSERT_EQ(list.exitCode, 0);
    EXPECT_TRUE(list.out.contains("1ca6:3503")) << list.out.toStdString();
}

TEST(DeviceCommandsEndToEnd, SilentKeyboardTimesOutWithAClearMessage) {
    SimServer sim({"--quiet", "3"});
    ASSERT_TRUE(sim.started());
    // The simulator is reachable but leaves the request unanswered, so this ends with 1 and not
    // with the 2 used when no keyboard is found.
    const CliRun run = runVantrelctl(
        {"--device", QStringLiteral("socket:") + sim.socketPath(), "--timeout", "50", "info"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("timeout")) << run.err.toStdString();
}

struct FailureCase {
    QStringList arguments;
    int exitCode;
    const char* says;
};

TEST(DeviceCommandsEndToEnd, BadInvocationsFailClearly) {
    // 64 marks a command line that is wrong in itself, including an empty one; 2 marks a valid one
    // whose keyboard is not there.
    const std::vector<FailureCase> cases = {
        {{"--device", "socket:/nonexistent/kb.sock", "info"}, 2, "No keyboard found"},
        {{"--device", "usb", "info"}, 64, "--device takes"},
        {{"--timeout", "abc", "info"}, 64, "--timeout"},
        {{"--device", "sim", "frobnicate"}, 64, "unknown command"},
        {{"--device", "sim", "--model", "nope", "info"}, 64, "nope"},
        {{}, 64, "Usage"},
    };
    for (const auto& c : cases) {
        const CliRun run = runVantrelctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
}

TEST(DeviceCommandsEndToEnd, BuiltInVirtualKeyboard) {
    const CliRun run = runVantrelctl({"--device", "sim", "--model", "vantrel108", "info"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("1.1.4.0"));
}

} // namespace
