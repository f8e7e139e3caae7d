#pragma once

// Helpers shared by the virtual keyboard tests.

#include "protocol/frame.h"
#include "tools/sim/sim_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <string>

namespace vantrel::test {

inline QByteArray qbytes(const Frame& frame) {
    return QByteArray(reinterpret_cast<const char*>(frame.data()),
                      static_cast<qsizetype>(frame.size()));
}

// Runs the event loop until `done` holds or the deadline passes; real sockets need real time.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A sim server living on its own thread, for code that blocks the test's thread while it talks
// to the keyboard (SocketBackend::scanNow).
class ThreadedSimServer {
public:
    explicit ThreadedSimServer(const sim::Model& model)
        : ThreadedSimServer([model] { return new sim::SimServer(model); }) {}
    // The server `make` creates on the server's thread (a keyboard with its own behaviour).
    explicit ThreadedSimServer(const std::function<sim::SimServer*()>& make) {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        call([this, &make] { m_server = make(); });
    }
    ~ThreadedSimServer() {
        call([this] { delete m_server; });
        m_thread.quit();
        m_thread.wait();
    }

    // Runs `fn` on the server's thread and waits for it.
    void call(const std::function<void()>& fn) {
        QMetaObject::invokeMethod(&m_anchor, fn, Qt::BlockingQueuedConnection);
    }
    void withServer(const std::function<void(sim::SimServer&)>& fn) {
        call([this, &fn] { fn(*m_server); });
    }

private:
    QThread m_thread;
    QObject m_anchor;
    sim::SimServer* m_server = nullptr;
};

} // namespace vantrel::test
