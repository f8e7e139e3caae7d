#pragma once

// Writing to a socket keyboard's connection, used by both ends (the program and vantrel-sim).

#include <QByteArray>
#include <QLocalSocket>
#include <cerrno>
#include <sys/socket.h>

namespace vantrel {

// Hands `bytes` to the connection at once; false when the connection refuses them.
//
// QLocalSocket::write() queues the bytes, switches the socket's write notification on, and the
// flush that follows switches it off again: two event loop wake-ups for every report, which is a
// good part of a 1 ms exchange's overhead. With nothing queued ahead of them the bytes go straight
// to the socket instead; only what the socket does not take at once (or a failure, which Qt then
// reports the usual way) goes through QLocalSocket.
inline bool writeNow(QLocalSocket& socket, const QByteArray& bytes) {
    qsizetype sent = 0;
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor >= 0 && socket.bytesToWrite() == 0) {
        while (sent < bytes.size()) {
            const ssize_t n = ::send(static_cast<int>(descriptor), bytes.constData() + sent,
                                     static_cast<size_t>(bytes.size() - sent),
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    }
    if (sent == bytes.size())
        return true;
    if (socket.write(bytes.constData() + sent, bytes.size() - sent) < 0)
        return false;
    socket.flush();
    return true;
}

} // namespace vantrel
