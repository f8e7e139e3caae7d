#pragma once

// How a refused second start asks the running copy to bring its window to the front: the running
// copy listens on a local socket named after its lock file, and the refused one connects once.

#include <QObject>
#include <QString>

class QLocalServer;

namespace vantrel {

class RaiseChannel : public QObject {
    Q_OBJECT
public:
    // The channel of the copy guarded by `lockFile` (the same name in every copy of one user).
    explicit RaiseChannel(const QString& lockFile, QObject* parent = nullptr);
    ~RaiseChannel() override;

    // The running copy: listens; false when the name cannot be taken.
    bool listen();
    // The refused copy: asks the running one to come to the front; false when nobody listens.
    bool askToRaise(int timeoutMs = 1000) const;

signals:
    void raiseRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

} // namespace vantrel
