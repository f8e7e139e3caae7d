// vantrel-sim keeps serving whatever its standard input is: the README's example run in the
// background of an interactive shell (through a pseudo-terminal, so the shell has job control),
// and a pipe that reaches its end.

#include "support/cli_process.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::test {
namespace {

// An interactive bash on a pseudo-terminal: what a user types and what the terminal shows.
class InteractiveShell {
public:
    InteractiveShell() {
        m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            ::setenv("PS1", "$ ", 1);
            ::execl("/bin/bash", "bash", "--norc", "--noprofile", "-i",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~InteractiveShell() {
        if (m_pid <= 0)
            return;
        // The background server goes with the shell.
        type(QStringLiteral("kill %1 2>/dev/null; exit"));
        for (int i = 0; i < 200 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; ++i) {
            pollfd fd{m_master, POLLIN, 0};
            char buffer[4096];
            if (::poll(&fd, 1, 10) > 0 && ::read(m_master, buffer, sizeof buffer) <= 0)
                break;
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_master);
    }
    bool started() const { return m_pid > 0; }

    void type(const QString& line) {
        const QByteArray bytes = line.toUtf8() + '\n';
        ASSERT_EQ(::write(m_master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    // Reads the terminal until `pattern` matches (true) or `timeoutMs` passed.
    bool waitFor(const QString& pattern, int timeoutMs = 20000) {
        const QRegularExpression expression(pattern);
        const QDeadlineTimer deadline(timeoutMs);
        while (!expression.match(m_screen).hasMatch()) {
            pollfd fd{m_master, POLLIN, 0};
            if (::poll(&fd, 1, int(deadline.remainingTime())) <= 0)
                return false;
            char buffer[4096];
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count <= 0)
                return false;
            m_screen += QString::fromUtf8(buffer, count);
        }
        return true;
    }
    QString screen() const { return m_screen; }

private:
    pid_t m_pid = -1;
    int m_master = -1;
    QString m_screen;
};

TEST(SimStandardInput, TheReadmeBackgroundExampleServesTheKeyboard) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("kb.sock"));
    InteractiveShell shell;
    ASSERT_TRUE(shell.started());
    // As in the README: the simulator in the background, then the command line against it.
    shell.type(QStringLiteral("%1 --socket %2 &").arg(binaryPath("vantrel-sim"), socket));
    ASSERT_TRUE(shell.waitFor(QStringLiteral("listening on"))) << shell.screen().toStdString();
    shell.type(QStringLiteral("%1 --device socket:%2 --trace info; echo \"status=$?\"")
                   .arg(binaryPath("vantrelctl"), socket));
    // The typed line shows "status=$?"; the answer shows the number.
    ASSERT_TRUE(shell.waitFor(QStringLiteral("status=\\d"))) << shell.screen().toStdString();
    EXPECT_TRUE(shell.screen().contains(QStringLiteral("status=0")))
        << shell.screen().toStdString();
    EXPECT_FALSE(shell.screen().contains(QStringLiteral("No keyboard found")));
    // The server was not stopped for reading the terminal.
    shell.type(QStringLiteral("jobs; echo jobs-listed"));
    ASSERT_TRUE(shell.waitFor(QStringLiteral("\\njobs-listed")));
    EXPECT_FALSE(shell.screen().contains(QStringLiteral("Stopped")))
        << shell.screen().toStdString();
}

TEST(SimStandardInput, TheEndOfAPipeLeavesTheKeyboardServed) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("kb.sock"));
    QProcess sim;
    sim.start(binaryPath(QStringLiteral("vantrel-sim")), {QStringLiteral("--socket"), socket});
    ASSERT_TRUE(sim.waitForStarted());
    ASSERT_TRUE(sim.waitForReadyRead(10000));
    sim.closeWriteChannel();
    EXPECT_FALSE(sim.waitForFinished(500));
    const CliRun info = runVantrelctl(
        {QStringLiteral("--device"), QStringLiteral("socket:") + socket, QStringLiteral("info")});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_EQ(sim.state(), QProcess::Running);
    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(5000));
}

} // namespace
} // namespace vantrel::test
