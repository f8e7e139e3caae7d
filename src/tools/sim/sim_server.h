#pragma once

// Serves one virtual keyboard as a socket device: a Unix-domain socket whose every connection
// gets the keyboard's description first and then exchanges reports with it. Unplugging closes
// every connection and the socket; plugging in listens again (on the same path, or in directory
// mode on a new name, as a real keyboard comes back as a new device).

#include "device/transport/socket_wire.h"
#include "sim/keyboard_host.h"
#include "sim/model.h"
#include "sim/virtual_keyboard.h"
#include "tools/sim/precise_scheduler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vantrel::sim {

class SimServer : public QObject, private KeyboardHost {
    Q_OBJECT
public:
    explicit SimServer(const Model& model, QObject* parent = nullptr);
    // Stops serving and removes the socket file.
    ~SimServer() override;

    // Serves on `socketPath` (a stale socket file there is removed first); replugging listens on
    // the same path again.
    bool listenOn(const QString& socketPath);
    // Serves on DIR/<model>-<n>.sock; every replug takes the next n.
    bool listenInDirectory(const QString& dir);
    // Closes every connection and the socket, and removes the socket file.
    void stop();

    // The socket served now; empty while unplugged or stopped.
    QString socketPath() const { return m_listeningPath; }
    QString errorString() const { return m_error; }
    int connectionCount() const { return static_cast<int>(m_clients.size()); }
    // After sending an answer, keeps looking for the next request for up to `span` instead of
    // leaving it to the event loop's sleep. The program's next request usually follows within
    // tens of microseconds, and waking a sleeping process for it costs about as much again (in
    // a virtual machine, where a halted processor has to be brought back, more; and the sender
    // pays part of it). Off by default: a server sharing its thread with the program it serves
    // would only hold that program up.
    void listenAfterAnswers(std::chrono::microseconds span) { m_listenAfterAnswer = span; }
    VirtualKeyboard& keyboard() { return m_keyboard; }

signals:
    void listening(const QString& path);
    void unplugged();
    // A control or serving problem worth telling the person running the keyboard.
    void problem(const QString& message);

protected:
    // Sends one report to every connection after `delayMs` (a test keyboard may alter it first).
    void deliver(std::uint8_t reportId, Bytes data, std::int64_t delayMs) override;

private:
    std::int64_t nowMs() const override;
    void unplug() override;
    void plugIn() override;
    void schedule(std::int64_t delayMs, std::function<void()> fn) override;

    PreciseScheduler::Clock::time_point dueAfter(std::int64_t delayMs) const;
    void sendToEveryConnection(const QByteArray& message);
    void lookForTheNextRequest();
    bool listen();
    QString nextPath();
    void acceptConnections();
    void readFrom(QLocalSocket* client);
    void dropClient(QLocalSocket* client);
    void closeAll();
    QByteArray hello() const;

    VirtualKeyboard m_keyboard;
    QElapsedTimer m_clock;
    // Answers leave on time to the microsecond, so a keyboard told to answer after 1 ms does.
    PreciseScheduler m_scheduler;
    // While a report is being handled: when it arrived.
    std::optional<PreciseScheduler::Clock::time_point> m_arrival;
    std::chrono::microseconds m_listenAfterAnswer{0};
    QLocalServer* m_server = nullptr;
    struct Connection {
        WireReader reader;
        // When looking for the next request saw one come in on this connection.
        std::optional<PreciseScheduler::Clock::time_point> seenArriving;
    };
    std::map<QLocalSocket*, Connection> m_clients;
    QString m_socketPath; // --socket mode
    QString m_directory;  // --dir mode
    QString m_listeningPath;
    QString m_error;
    int m_plugCount = 0;
    // Bumped by every unplug, so reports still on their way are not sent to later connections.
    quint64 m_generation = 0;
};

} // namespace vantrel::sim
