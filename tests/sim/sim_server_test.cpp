// vantrel-sim's server while its connections come and go.

#include "device/transport/socket_wire.h"
#include "sim/model.h"
#include "sim_test_support.h"
#include "support/bytes.h"
#include "tools/sim/sim_server.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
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

// A program's end of a served keyboard, reading whole messages.
class WireClient {
public:
    bool connectTo(const QString& path) {
        m_socket.connectToServer(path);
        return m_socket.waitForConnected(2000) && next().has_value(); // the description
    }
    void send(const QByteArray& payload) {
        m_socket.write(wireMessage(payload));
        m_socket.flush();
    }
    std::optional<QByteArray> next() {
        while (true) {
            if (auto message = m_reader.next())
                return message;
            if (!m_socket.waitForReadyRead(2000))
                return std::nullopt;
            m_reader.readFrom(m_socket);
        }
    }

private:
    QLocalSocket m_socket;
    WireReader m_reader;
};

// A keyboard answering after 2 ms on its own thread, looking for the next request for `listen`
// after each answer.
std::unique_ptr<test::ThreadedSimServer> servedKeyboard(const QString& path,
                                                        std::chrono::microseconds listen) {
    auto server = std::make_unique<test::ThreadedSimServer>(sim::modelByName("vantrel75"));
    server->withServer([&](sim::SimServer& s) {
        s.keyboard().setLatency(2);
        s.listenAfterAnswers(listen);
        EXPECT_TRUE(s.listenOn(path));
    });
    return server;
}

// A report of a class the keyboard echoes (its first two bytes), marked in its third byte.
QByteArray echoedRequest(int mark) {
    QByteArray request(65, '\0');
    request[1] = char(0x7F);
    request[2] = char(mark);
    return request;
}

// With the server looking for the next request after each answer, a request counts from the
// moment it was seen; answers still never leave before the keyboard's latency has passed since
// the request was sent, whether it follows the last answer at once or after a pause.
TEST(SimServerTiming, AnswersNeverLeaveEarlyWhileTheServerLooksForTheNextRequest) {
    QTemporaryDir dir;
    const auto server = servedKeyboard(dir.filePath("kb.sock"), std::chrono::microseconds(500));
    WireClient client;
    ASSERT_TRUE(client.connectTo(dir.filePath("kb.sock")));
    for (int i = 1; i <= 30; ++i) {
        // Every third request comes after the server has stopped looking.
        if (i % 3 == 0)
            QThread::usleep(1000);
        QElapsedTimer sent;
        sent.start();
        client.send(echoedRequest(i));
        const auto answer = client.next();
        ASSERT_TRUE(answer) << "answer " << i;
        EXPECT_EQ(answer->at(2), char(i));
        EXPECT_GE(sent.nsecsElapsed(), 2'000'000) << "answer " << i << " left early";
    }
}

// Looking for the next request never holds back a report that falls due meanwhile. The server
// would look for a minute, so the report arrives only because looking ended when it fell due;
// on a busy machine the report may even overtake the answer, which is no holding back either.
TEST(SimServerTiming, LookingForTheNextRequestEndsWhenTheNextReportIsDue) {
    QTemporaryDir dir;
    const auto server = servedKeyboard(dir.filePath("kb.sock"), std::chrono::seconds(60));
    WireClient client;
    ASSERT_TRUE(client.connectTo(dir.filePath("kb.sock")));
    client.send(echoedRequest(1));
    server->withServer(
        [](sim::SimServer& s) { s.keyboard().sendUnsolicited(test::reportOf("02 03 01 02"), 20); });
    const auto first = client.next();
    const auto second = client.next();
    ASSERT_TRUE(first && second) << "the answer and the report, without waiting for a minute";
    std::vector<char> kinds{first->at(1), second->at(1)};
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<char>{char(0x02), char(0x7F)}));
    // Closing the connection ends the look that follows the report.
}

} // namespace
} // namespace vantrel
