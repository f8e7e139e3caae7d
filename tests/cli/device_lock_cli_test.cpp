// vantrelctl and a keyboard another program holds: refused with that program's name (exit 2),
// or, with --wait, opened once the other program lets it go.

#include "device/device_lock.h"
#include "sim_cli_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <gmock/gmock.h>

namespace vantrel::test {
namespace {

using ::testing::HasSubstr;

class DeviceLockCli : public SimCliTest {};

TEST_F(DeviceLockCli, AKeyboardAnotherProgramHoldsIsRefusedOrWaitedFor) {
    QString heldBy;
    auto held = DeviceLock::acquire(QDir::cleanPath(QFileInfo(m_sim.socketPath()).absoluteFilePath()),
                                    heldBy);
    ASSERT_NE(held, nullptr);

    const CliRun refused = run({QStringLiteral("info")});
    EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
    EXPECT_THAT(refused.err.toStdString(), HasSubstr("is in use by"));

    QProcess waiting;
    waiting.start(binaryPath(QStringLiteral("vantrelctl")),
                  deviceArgs() + QStringList{QStringLiteral("--wait"), QStringLiteral("info")});
    ASSERT_TRUE(waiting.waitForStarted());
    EXPECT_FALSE(waiting.waitForFinished(700)) << "waits while the keyboard is held";
    held.reset();
    ASSERT_TRUE(waiting.waitForFinished(15000));
    EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();
}

} // namespace
} // namespace vantrel::test
