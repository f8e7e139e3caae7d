// vantrel-sim's server while its connections come and go.

#include "device/transport/socket_wire.h"
#include "sim/model.h"
#include "sim_test_support.h"
#include "support/bytes.h"
#include "tools/sim/sim_server.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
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

// With the server looking for the next request after each answer, a request counts from the
// moment it was seen; answers still never leave before the keyboard's latency has passed since
// the request was sent, whether it follows the last answer at once or after a pause.
TEST(SimServerTiming, AnswersNeverLeaveEarlyWhileTheServerLooksForTheNextRequest) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kb.sock");
    test::ThreadedSimServer server(sim::modelByName("vantrel75"));
    server.withServer([&](sim::SimServer& s) {
        s.keyboard().setLatency(2);
        s.listenAfterAnswers(std::chrono::microseconds(500));
        ASSERT_TRUE(s.listenOn(path));
    });

    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(2000));
    WireReader reader;
    const auto nextMessage = [&]() -> std::optional<QByteArray> {
        while (true) {
            if (auto message = reader.next())
                return message;
            if (!client.waitForReadyRead(2000))
                return std::nullopt;
            reader.readFrom(client);
        }
    };
    ASSERT_TRUE(nextMessage()) << "the description";

    QByteArray request(65, '\0');
    request[1] = char(0x7F); // a class the keyboard echoes (its first two bytes)
    for (int i = 0; i < 30; ++i) {
        request[2] = char(i + 1);
        // Every third request comes after the server has stopped looking.
        if (i % 3 == 2)
            QThread::usleep(1000);
        QElapsedTimer sent;
        sent.start();
        client.write(wireMessage(request));
        client.flush();
        const auto answer = nextMessage();
        ASSERT_TRUE(answer) << "answer " << i;
        EXPECT_EQ(answer->at(2), char(i + 1));
        EXPECT_GE(sent.nsecsElapsed(), 2'000'000) << "answer " << i << " left early";
    }
}

} // namespace
} // namespace vantrel
