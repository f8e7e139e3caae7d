#pragma once

// Runs the real executables (vantrel-sim, vantrelctl) as child processes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vantrel::test {

QString binaryPath(const QString& name);

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs vantrelctl with the arguments; waits at most 30 s.
CliRun runVantrelctl(const QStringList& arguments);

// A vantrel-sim serving one virtual keyboard on a socket in a temporary directory.
class SimServer {
public:
    explicit SimServer(const QStringList& extraArguments = {});
    // Directory mode (--dir): the keyboard serves on a new socket name in directory() every time
    // it comes back, the way a real keyboard comes back as a new device.
    struct InDirectory {};
    explicit SimServer(InDirectory, const QStringList& extraArguments = {});
    ~SimServer();
    QString directory() const { return m_dir.path(); }
    bool started() const { return m_started; }
    QString socketPath() const { return m_socketPath; }
    // The fake vendor service's address when started with --service; empty otherwise.
    QString serviceAddress() const { return m_serviceAddress; }
    // Sends a control line (e.g. "unplug") to the server's standard input.
    void control(const QString& line);

private:
    void start(const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_socketPath;
    QString m_serviceAddress;
    std::unique_ptr<QProcess> m_process;
    bool m_started = false;
};

} // namespace vantrel::test
