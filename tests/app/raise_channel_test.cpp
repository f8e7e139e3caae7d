// A refused second start asks the running copy, over its raise channel, to come to the front.

#include "app/raise_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(RaiseChannel, ASecondStartReachesTheRunningCopy) {
    QTemporaryDir dir;
    const QString lockFile = dir.filePath(QStringLiteral("Vantrel.lock"));
    RaiseChannel running(lockFile);
    ASSERT_TRUE(running.listen());
    int raised = 0;
    QObject::connect(&running, &RaiseChannel::raiseRequested, [&raised] { ++raised; });

    EXPECT_TRUE(RaiseChannel(lockFile).askToRaise());
    const QDeadlineTimer deadline(5000);
    while (raised == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(raised, 1);

    // Another user's or another folder's copy is a different channel.
    EXPECT_FALSE(RaiseChannel(dir.filePath(QStringLiteral("Other.lock"))).askToRaise(200));
}

} // namespace
} // namespace vantrel
