/*
 * Turns the bytes arriving on a descriptor into one lineRead signal per newline, then ended once
 * the input closes.
 */
#include "tools/sim/console_input.h"

#include <QSocketNotifier>
#include <cerrno>
#include <unistd.h>

namespace vantrel::sim {

ConsoleInput::ConsoleInput(int fd, QObject* parent)
    : QObject(parent), m_fd(fd), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, &ConsoleInput::readAvailable);
}

void ConsoleInput::readAvailable() {
    char buffer[4096];
    const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
    // An interrupted or momentarily empty read is not the end, so the notifier stays enabled.
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (count <= 0) {
        // A closed input stays readable, so an enabled notifier would keep firing.
        m_notifier->setEnabled(false);
        if (!m_pending.isEmpty())
            emit lineRead(QString::fromUtf8(std::exchange(m_pending, {})));
        emit ended();
        return;
    }
    m_pending.append(buffer, count);
    qsizetype newline;
    while ((newline = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(newline);
        m_pending.remove(0, newline + 1);
        // Decoding only whole lines keeps a UTF-8 character split between two reads intact.
        emit lineRead(QString::fromUtf8(line));
    }
}

} // namespace vantrel::sim
