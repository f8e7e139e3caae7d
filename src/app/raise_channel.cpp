/*
 * Lets a second start ask the running copy to come forward, over a local socket. The running copy
 * calls listen and emits raiseRequested when the agreed line arrives; the refused one sends that
 * line with askToRaise. Both derive the socket name from the lock file's path, so they must pass
 * exactly the same text.
 */
#include "app/raise_channel.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace vantrel {

namespace {
constexpr auto kRaiseLine = "raise\n";
} // namespace

RaiseChannel::RaiseChannel(const QString& lockFile, QObject* parent) : QObject(parent) {
    // Sixteen hex digits of the hash keep the name short and free of path separators.
    const QByteArray digest =
        QCryptographicHash::hash(lockFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    m_name = QStringLiteral("vantrel-raise-") + QString::fromLatin1(digest);
}

RaiseChannel::~RaiseChannel() = default;

bool RaiseChannel::listen() {
    // After a failed attempt the server object remains, so later calls return false without trying
    // again.
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A copy that died left its socket behind; the heartbeat already said nobody runs.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Anything more than the one line is ignored.
                if (socket->readAll().startsWith(kRaiseLine))
                    emit raiseRequested();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool RaiseChannel::askToRaise(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    // Blocks without needing an event loop. The timeout applies to connecting and to writing
    // separately, so the default can take about two seconds. True means the line was sent, not
    // that the window came up.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaiseLine);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace vantrel
