#pragma once

// Turns SIGINT (Ctrl-C), SIGTERM and SIGHUP into a Qt signal for as long as the object lives, so
// a command that runs until it is interrupted can end through its normal path (and switch off
// what it switched on). The previous handlers come back when it goes.

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace vantrel::cli {

class TerminationRequest : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequest(QObject* parent = nullptr);
    ~TerminationRequest() override;

signals:
    void requested();

private:
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[3]{};
};

} // namespace vantrel::cli
