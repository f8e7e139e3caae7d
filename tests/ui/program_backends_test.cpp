// The desktop program's keyboards: --device-dir adds the keyboards served as sockets in a folder;
// the virtual keyboard comes with a local fake of the vendor web service.

#include "support/cli_process.h"
#include "ui/program_backends.h"
#include "webservice/network_wait.h"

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

TEST(ProgramBackends, TheDemoAsksALocalFakeServiceAndOtherwiseTheConfiguredOne) {
    VirtualClock clock;
    BackendChoice choice;
    choice.demo = true;
    ProgramBackends demo(clock, choice);
    // The configured address does not matter with the virtual keyboard.
    webservice::WebServiceClient& client =
        demo.webService({QStringLiteral("https://service.invalid"), {}});
    ASSERT_TRUE(client.isAvailable());
    EXPECT_EQ(&demo.webService({}), &client) << "one client per program";
    const auto offered = test::overNetwork(client.getFirmwarePack({0x380001, 0x1234, 0x0A}));
    ASSERT_TRUE(offered.has_value());
    EXPECT_TRUE(offered->offersImage());

    ProgramBackends plain(clock, {});
    EXPECT_FALSE(plain.webService({}).isAvailable()) << "no address: offline";
}

} // namespace
} // namespace vantrel::ui
