// One program at a time talks to a keyboard: the lock named after its device path.

#include "device/device_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace vantrel {
namespace {

using ::testing::HasSubstr;

QString testDevicePath(const char* name) {
    return QStringLiteral("/dev/vantrel-lock-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QString::fromLatin1(name));
}

TEST(DeviceLock, OneHolderAtATimeAndTheNextOnceItLetsGo) {
    const QString path = testDevicePath("one");
    QString heldBy;
    auto first = DeviceLock::acquire(path, heldBy);
    ASSERT_NE(first, nullptr);

    QString refusal;
    EXPECT_EQ(DeviceLock::acquire(path, refusal), nullptr);
    EXPECT_THAT(refusal.toStdString(),
                HasSubstr("(process " + std::to_string(QCoreApplication::applicationPid()) + ")"));
    EXPECT_NE(DeviceLock::acquire(testDevicePath("other"), heldBy), nullptr) << "another keyboard";

    first.reset();
    EXPECT_NE(DeviceLock::acquire(path, heldBy), nullptr);
}

// A program that ended without letting go (a crash) leaves its lock file behind; the next
// program takes it over.
TEST(DeviceLock, ALockLeftByAProgramThatEndedIsTakenOver) {
    const QString path = testDevicePath("left");
    const pid_t child = ::fork();
    if (child == 0) {
        QString heldBy;
        auto lock = DeviceLock::acquire(path, heldBy);
        std::_Exit(lock ? 0 : 1); // ends without unlocking
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(DeviceLock::lockFilePath(path)));
    QString heldBy;
    EXPECT_NE(DeviceLock::acquire(path, heldBy), nullptr) << heldBy.toStdString();
}

} // namespace
} // namespace vantrel
