// flash end to end: vantrel-sim serving a directory of sockets, vantrelctl following the keyboard
// as it leaves and comes back under new socket names.

#include "sim/boot_loader_part.h"
#include "support/cli_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr sim::VersionBytes kNewVersion = {1, 0, 4, 0};

QString writeFile(const QString& path, const Bytes& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return path;
}

Bytes validImage() {
    Bytes payload(500);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 13);
    return sim::makeFirmwareImage(kNewVersion, payload);
}

class FlashEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.started()); }

    CliRun ctl(const QStringList& arguments) {
        return runVantrelctl(QStringList{"--device-dir", sim.directory()} + arguments);
    }

    SimServer sim{SimServer::InDirectory{}};
    QTemporaryDir files;
};

TEST_F(FlashEndToEnd, NewFirmwareRunsAfterBothReEnumerations) {
    const QString image = writeFile(files.filePath("image.bin"), validImage());
    const CliRun flash = ctl({"flash", image});
    ASSERT_EQ(flash.exitCode, 0) << flash.err.toStdString();
    EXPECT_TRUE(flash.out.contains("Update successful")) << flash.out.toStdString();
    EXPECT_TRUE(flash.out.contains("firmware 1.0.4.0")) << flash.out.toStdString();
    // Progress goes to the error stream, one plain line per step or percentage.
    EXPECT_TRUE(flash.err.contains("writing firmware 100%")) << flash.err.toStdString();

    // The keyboard left twice and came back each time under a new socket.
    EXPECT_TRUE(QFile::exists(QDir(sim.directory()).filePath("vantrel75-3.sock")));

    const CliRun info = ctl({"info"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Firmware:         1.0.4.0")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("application (0)")) << info.out.toStdString();
}

TEST_F(FlashEndToEnd, RejectedImageStopsBeforeBootToAppAndARetryNeedsNoAppToBoot) {
    Bytes broken = validImage();
    broken[100] ^= 0x5A;
    const QString bad = writeFile(files.filePath("broken.bin"), broken);
    const CliRun failed = ctl({"--trace", "flash", "--boot-delay", "2500", bad});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains("vantrelctl: Vali Failed")) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains("The keyboard refused the image and stays in its boot loader"))
        << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains("run `vantrelctl flash " + bad + "` again"))
        << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains("-> [0] 08 01 00")) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains("-> [0] 08 03 00")) << failed.err.toStdString();
    EXPECT_FALSE(failed.err.contains("-> [0] 08 04")) << failed.err.toStdString();

    const CliRun stuck = ctl({"info"});
    EXPECT_TRUE(stuck.out.contains("boot loader (255)")) << stuck.out.toStdString();

    // From the boot loader the next attempt goes straight to writing.
    const QString good = writeFile(files.filePath("good.BIN"), validImage());
    const CliRun retry =
        ctl({"--trace", "--json", "flash", "--boot-delay", "2500", "--return-delay", "2500", good});
    ASSERT_EQ(retry.exitCode, 0) << retry.err.toStdString();
    EXPECT_FALSE(retry.err.contains("-> [0] 08 01")) << retry.err.toStdString();
    EXPECT_TRUE(retry.err.contains("-> [0] 08 04 00")) << retry.err.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(retry.out.toUtf8()).object();
    EXPECT_EQ(result["appVersion"].toString(), "1.0.4.0");
    EXPECT_EQ(result["bytes"].toInt(), int(validImage().size()));
    EXPECT_EQ(result["statuses"].toArray().last().toString(), "AfterToAppDelay");
}

TEST(FlashRefusals, BadFilesAreRefusedBeforeLookingForAKeyboard) {
    QTemporaryDir dir;
    const QString empty = writeFile(dir.filePath("empty.bin"), {});
    const QString hexFile = writeFile(dir.filePath("fw.hex"), validImage());
    // A bad command line ends with 64, a file that cannot be flashed with 65.
    struct Row {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    const std::vector<Row> rows = {
        {{"flash", hexFile}, 64, "(.bin)"},
        {{"flash", empty}, 65, "is empty"},
        {{"flash", dir.filePath("missing.bin")}, 65, "cannot read"},
        {{"flash"}, 64, "Usage: vantrelctl flash"},
        {{"flash", empty, "--boot-delay", "soon"}, 64, "--boot-delay"},
    };
    for (const auto& row : rows) {
        const CliRun run =
            runVantrelctl(QStringList{"--device", "socket:/nonexistent/kb.sock"} + row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(row.says)) << run.err.toStdString();
    }
}

// A 5 GB image (a sparse file: no disk is used) is refused from its size alone, before the file
// is read and before anything reaches the keyboard.
TEST(FlashRefusals, ImageLargerThanTheKeyboardHoldsIsRefusedBeforeTheKeyboardIsTouched) {
    SimServer sim;
    ASSERT_TRUE(sim.started());
    QTemporaryDir dir;
    QFile huge(dir.filePath("huge.bin"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(5) * 1000 * 1000 * 1000));
    huge.close();

    const CliRun run = runVantrelctl(
        {"--device", "socket:" + sim.socketPath(), "--trace", "flash", huge.fileName()});
    EXPECT_EQ(run.exitCode, 65); // a file the keyboard cannot hold
    EXPECT_TRUE(run.err.contains("larger than the keyboard can hold (1 MB)"))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("-> [0]")) << run.err.toStdString();
}

} // namespace
