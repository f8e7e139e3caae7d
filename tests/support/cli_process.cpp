/*
 * Runs the command-line tool to its end and keeps the simulator running for the lifetime of a
 * SimServer. Both constructors pass their arguments to start(), which blocks until the simulator
 * announces itself; if it never does, started() stays false. Control lines then go to its standard
 * input, and the destructor closes that input to end it.
 */
#include "support/cli_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

namespace vantrel::test {

QString binaryPath(const QString& name) {
    const QByteArray dir = qgetenv("VANTREL_BIN_DIR");
    const QString base =
        dir.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(dir);
    return QDir(base).filePath(name);
}

CliRun runVantrelctl(const QStringList& arguments) {
    QProcess process;
    process.start(binaryPath(QStringLiteral("vantrelctl")), arguments);
    CliRun run;
    // A timeout or a failed start returns the defaults: exit code -1 and no output.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // An exit code means nothing after a crash, so that also reads as -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

SimServer::SimServer(const QStringList& extraArguments) {
    m_socketPath = m_dir.filePath(QStringLiteral("kb.sock"));
    start(QStringList{QStringLiteral("--socket"), m_socketPath} + extraArguments);
}

SimServer::SimServer(InDirectory, const QStringList& extraArguments) {
    start(QStringList{QStringLiteral("--dir"), m_dir.path()} + extraArguments);
}

void SimServer::start(const QStringList& arguments) {
    m_process = std::make_unique<QProcess>();
    m_process->start(binaryPath(QStringLiteral("vantrel-sim")), arguments);
    QDeadlineTimer deadline(15000);
    // Output may arrive in pieces, so it is gathered and searched as a whole.
    QByteArray seen;
    const bool serving = arguments.contains(QStringLiteral("--service"));
    const QByteArray servicePrefix = "service on ";
    while (!deadline.hasExpired() && m_process->state() != QProcess::NotRunning) {
        m_process->waitForReadyRead(100);
        seen += m_process->readAllStandardOutput();
        const auto service = seen.indexOf(servicePrefix);
        // Waits for the line's end; otherwise half an address could be taken.
        const bool serviceSeen = service >= 0 && seen.indexOf('\n', service) > service;
        if (seen.contains("listening on") && (!serving || serviceSeen)) {
            if (serviceSeen) {
                const auto start = service + servicePrefix.size();
                m_serviceAddress =
                    QString::fromUtf8(seen.mid(start, seen.indexOf('\n', service) - start))
                        .trimmed();
            }
            m_started = true;
            break;
        }
    }
}

// The process ends before m_dir, declared first and so destroyed last, removes the directory.
SimServer::~SimServer() {
    if (m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }
}

void SimServer::control(const QString& line) {
    m_process->write((line + QLatin1Char('\n')).toUtf8());
    // Waits for the bytes to leave, not for the simulator to act on them.
    m_process->waitForBytesWritten(1000);
}

} // namespace vantrel::test
