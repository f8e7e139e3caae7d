// The desktop program's keyboards: --device-dir adds the keyboards served as sockets in a folder.

#include "support/cli_process.h"
#include "ui/program_backends.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

TEST(ProgramBackends, ADeviceDirOffersTheKeyboardsServedThere) {
    QTemporaryDir dir;
    QProcess sim;
    sim.start(test::binaryPath(QStringLiteral("vantrel-sim")),
              {QStringLiteral("--dir"), dir.path()});
    ASSERT_TRUE(sim.waitForStarted());
    ASSERT_TRUE(sim.waitForReadyRead(10000));

    SystemClock clock;
    ProgramBackends backends(clock, {.deviceDir = dir.path()});
    int served = 0;
    for (const HidDevicePtr& device : backends.backend().presentDevices())
        if (device->info().path.startsWith(dir.path()))
            ++served;
    EXPECT_EQ(served, 1);

    // Without the folder the program does not look there.
    ProgramBackends plain(clock, {});
    for (const HidDevicePtr& device : plain.backend().presentDevices())
        EXPECT_FALSE(device->info().path.startsWith(dir.path()));
    sim.terminate();
    sim.waitForFinished(5000);
}

} // namespace
} // namespace vantrel::ui
