// vantrel-sim's server while its connections come and go.

#include "sim/model.h"
#include "sim_test_support.h"
#include "support/bytes.h"
#include "tools/sim/sim_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vantrel {
namespace {

using test::waitUntil;

// Connections that closed while a report is on its way are found closed by the flush that
// hands the report to them, which drops them in the middle of the walk over every connection;
// the walk goes on, and the server goes on serving.
TEST(SimServerConnections, ConnectionsClosingWhileAReportGoesOutAreDropped) {
    QTemporaryDir dir;
    sim::SimServer server(sim::modelByName("vantrel75"));
    ASSERT_TRUE(server.listenOn(dir.filePath("kb.sock")));

    constexpr int kClients = 4;
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(server.socketPath());
    }
    ASSERT_TRUE(waitUntil([&] { return server.connectionCount() == kClients; }));
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& client : clients)
            if (client->bytesAvailable() == 0)
                return false;
        return true;
    })) << "every connection has its hello";

    // Every program goes away at once; the server runs its timers before it notices, so the
    // report is written to connections whose other end is gone.
    clients.clear();
    server.keyboard().sendUnsolicited(test::reportOf("02 03 01 02"));
    const QDeadlineTimer deadline(2000);
    while (server.connectionCount() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers, 10);
    EXPECT_EQ(server.connectionCount(), 0);

    // Still serving: a new connection gets its hello.
    QLocalSocket late;
    late.connectToServer(server.socketPath());
    ASSERT_TRUE(waitUntil([&] { return late.bytesAvailable() > 0; }));
}

} // namespace
} // namespace vantrel
