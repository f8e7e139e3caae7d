/*
 * Connects a virtual keyboard to programs over a Unix-domain socket. A connecting client is sent a
 * JSON description, then its framed messages are split into a report id and data and handed to the
 * keyboard, which answers through the KeyboardHost methods implemented here. Answers go through
 * the precise scheduler and are sent to all connections. A generation number, raised whenever
 * everything is closed, makes answers queued earlier drop out. Everything here runs on the event
 * loop's thread, so the client list needs no lock.
 */
#include "tools/sim/sim_server.h"

#include "device/transport/socket_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <poll.h>
#include <sys/stat.h>

#include <thread>
#include <vector>

namespace vantrel::sim {

namespace {

// Uses lstat so that a symbolic link is judged as itself: a link to a socket does not count as a
// socket, and listen() refuses it.
bool isSocketFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

SimServer::SimServer(const Model& model, QObject* parent) : QObject(parent), m_keyboard(model) {
    m_clock.start();
    m_keyboard.attach(this);
}

// Stops while the keyboard is still attached, then detaches it, so it is not left pointing at a
// host that is being destroyed.
SimServer::~SimServer() {
    stop();
    m_keyboard.attach(nullptr);
}

bool SimServer::listenOn(const QString& socketPath) {
    // Qt puts relative names in the temporary directory; a path means the path.
    m_socketPath = QFileInfo(socketPath).absoluteFilePath();
    // Just one of the directory and the socket path is filled at a time: nextPath() picks the mode
    // by whether the socket path is empty.
    m_directory.clear();
    return listen();
}

bool SimServer::listenInDirectory(const QString& dir) {
    m_directory = QFileInfo(dir).absoluteFilePath();
    m_socketPath.clear();
    return listen();
}

QString SimServer::nextPath() {
    // Counts every attempt to listen, even a failed one. In directory mode a model named vantrel75
    // gets vantrel75-1.sock, then vantrel75-2.sock after a replug; in path mode the count has no
    // effect on the name.
    ++m_plugCount;
    if (!m_socketPath.isEmpty())
        return m_socketPath;
    const QString name = QStringLiteral("%1-%2.sock")
                             .arg(QString::fromStdString(m_keyboard.state().model.name))
                             .arg(m_plugCount);
    return QDir(m_directory).filePath(name);
}

bool SimServer::listen() {
    // Closing first lets the same call serve a first start, a change of path and a replug, with no
    // old server or client left over.
    closeAll();
    const QString path = nextPath();
    // A socket file left by a keyboard that did not exit cleanly would block listening; anything
    // else at that path is not ours to remove.
    if (QFileInfo::exists(path) && !isSocketFile(path)) {
        m_error = QStringLiteral("cannot listen on %1: not a socket").arg(path);
        return false;
    }
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // Must be set before listen(), which applies it when creating the socket: access is limited to
    // the user running the process.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(path, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SimServer::acceptConnections);
    // Kept apart from the requested path because it also marks the plugged-in state: unplug() does
    // nothing when it is empty, and closeAll() needs it to remove the file once the server is
    // gone.
    m_listeningPath = m_server->fullServerName();
    emit listening(m_listeningPath);
    return true;
}

// Unlike unplug(), this forgets the path and directory too, so a replug still waiting in the
// scheduler finds nothing to listen on.
void SimServer::stop() {
    closeAll();
    m_socketPath.clear();
    m_directory.clear();
}

void SimServer::closeAll() {
    ++m_generation;
    // Walks a copy, since dropClient() erases from the real map.
    const auto clients = m_clients;
    for (const auto& [client, connection] : clients)
        dropClient(client);
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
        QLocalServer::removeServer(m_listeningPath);
    }
    m_listeningPath.clear();
}

QByteArray SimServer::hello() const {
    const Descriptor descriptor = m_keyboard.descriptor();
    QJsonArray collections;
    for (const auto& c : descriptor.collections)
        collections.append(QJsonObject{{"usagePage", c.usagePage}, {"usage", c.usage}});
    const QJsonObject object{{"vendorId", descriptor.vendorId},
                             {"productId", descriptor.productId},
                             {"productName", QString::fromStdString(descriptor.productName)},
                             {"serial", QString::fromStdString(descriptor.serial)},
                             {"collections", collections}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void SimServer::acceptConnections() {
    // One newConnection signal can stand for several waiting clients, so all of them are taken.
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* client = m_server->nextPendingConnection();
        m_clients.emplace(client, Connection{});
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readFrom(client); });
        connect(client, &QLocalSocket::disconnected, this, [this, client] { dropClient(client); });
        client->write(wireMessage(hello()));
        client->flush();
    }
}

// Each message is one report id byte followed by the data: bytes 04 11 22 reach the keyboard as
// report 4 with data 11 22.
void SimServer::readFrom(QLocalSocket* client) {
    auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    // A request seen while looking for it arrived then, not when the event loop got to it.
    const auto arrival = it->second.seenArriving.value_or(PreciseScheduler::Clock::now());
    it->second.seenArriving.reset();
    it->second.reader.readFrom(*client);
    while (auto message = it->second.reader.next()) {
        if (message->isEmpty())
            continue;
        const auto reportId = static_cast<std::uint8_t>(message->at(0));
        // Set only while the keyboard handles the report, so dueAfter() counts from its arrival.
        // Left set, it would give later, unrelated reports a time in the past.
        m_arrival = arrival;
        m_keyboard.receiveOutputReport(reportId, Bytes(message->begin() + 1, message->end()));
        m_arrival.reset();
        // Handling a report may unplug the keyboard, which drops every connection.
        it = m_clients.find(client);
        if (it == m_clients.end())
            return;
    }
    // Checked after the loop because next() returns nothing both when it needs more bytes and when
    // the length was too large.
    if (it->second.reader.overflowed()) {
        emit problem(QStringLiteral("a connection sent an oversized message; closed it"));
        dropClient(client);
    }
}

void SimServer::dropClient(QLocalSocket* client) {
    // Erasing first makes a second call for the same client harmless. The deletion below is
    // deferred because this may run inside one of the client's own signals.
    if (m_clients.erase(client) == 0)
        return;
    client->disconnect(this);
    // Reports already written still reach the program before it sees the connection close.
    client->disconnectFromServer();
    client->deleteLater();
}

std::int64_t SimServer::nowMs() const {
    return m_clock.elapsed();
}

PreciseScheduler::Clock::time_point SimServer::dueAfter(std::int64_t delayMs) const {
    // Whatever the keyboard does in answer to a report counts its time from the report's
    // arrival, not from when the answer was worked out.
    return m_arrival.value_or(PreciseScheduler::Clock::now()) + std::chrono::milliseconds(delayMs);
}

void SimServer::deliver(std::uint8_t reportId, Bytes data, std::int64_t delayMs) {
    QByteArray payload;
    payload.append(static_cast<char>(reportId));
    payload.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    // The generation is captured when the answer is queued. Queued at 3 and due after an unplug
    // made it 4, it is discarded instead of reaching a new connection.
    m_scheduler.runAt(dueAfter(delayMs),
                      [this, generation = m_generation, message = wireMessage(payload)] {
                          if (generation != m_generation)
                              return;
                          sendToEveryConnection(message);
                          if (m_listenAfterAnswer.count() > 0 && generation == m_generation)
                              lookForTheNextRequest();
                      });
}

void SimServer::sendToEveryConnection(const QByteArray& message) {
    const quint64 generation = m_generation;
    // A write may find a connection closed and drop it (or, through a handler, others) while the
    // list is walked: walk a copy.
    std::vector<QLocalSocket*> clients;
    for (const auto& [client, connection] : m_clients)
        clients.push_back(client);
    for (QLocalSocket* client : clients) {
        if (!m_clients.contains(client) || generation != m_generation)
            continue;
        writeNow(*client, message);
    }
}

// Holds the event loop's thread while it polls, so no handler can change the client list and the
// pointers collected here stay valid.
void SimServer::lookForTheNextRequest() {
    std::vector<pollfd> looks;
    std::vector<Connection*> connections;
    for (auto& [client, connection] : m_clients) {
        looks.push_back(pollfd{static_cast<int>(client->socketDescriptor()), POLLIN, 0});
        connections.push_back(&connection);
    }
    // Never past the next answer's time (a request with several answers, a timed report).
    const auto until =
        std::min(PreciseScheduler::Clock::now() + m_listenAfterAnswer,
                 m_scheduler.nextDue().value_or(PreciseScheduler::Clock::time_point::max()));
    while (PreciseScheduler::Clock::now() < until) {
        // A hang-up or a failed poll also ends the looking, but only connections with data to read
        // get an arrival time.
        if (::poll(looks.data(), looks.size(), 0) != 0) {
            const auto now = PreciseScheduler::Clock::now();
            for (std::size_t i = 0; i < looks.size(); ++i)
                if (looks[i].revents & POLLIN)
                    connections[i]->seenArriving = now;
            return; // the event loop reads it at once
        }
        std::this_thread::yield();
    }
}

void SimServer::unplug() {
    if (m_listeningPath.isEmpty())
        return;
    closeAll();
    emit unplugged();
}

void SimServer::plugIn() {
    if (m_socketPath.isEmpty() && m_directory.isEmpty())
        return; // stopped
    // No caller takes a result here, so a failed replug is reported by signal.
    if (!listen())
        emit problem(m_error);
}

// Has no generation check, unlike deliver(), so work timed here still runs after an unplug.
void SimServer::schedule(std::int64_t delayMs, std::function<void()> fn) {
    m_scheduler.runAt(dueAfter(delayMs), std::move(fn));
}

} // namespace vantrel::sim
