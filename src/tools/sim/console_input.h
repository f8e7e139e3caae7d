#pragma once

// Lines from the standard input, read on the event loop without blocking it.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace vantrel::sim {

class ConsoleInput : public QObject {
    Q_OBJECT
public:
    explicit ConsoleInput(int fd = 0, QObject* parent = nullptr);

signals:
    void lineRead(const QString& line);
    // The input was closed (end of file or a read error).
    void ended();

private:
    void readAvailable();

    int m_fd;
    QSocketNotifier* m_notifier;
    QByteArray m_pending;
};

} // namespace vantrel::sim
