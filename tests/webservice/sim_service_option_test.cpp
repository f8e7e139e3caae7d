// `vantrel-sim --service PORT` serves the fake vendor service, beside a keyboard or alone.

#include "features/webservice/web_service_client.h"
#include "support/cli_process.h"
#include "webservice/network_wait.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace vantrel::webservice {
namespace {

// Starts vantrel-sim with `arguments` and waits until its output holds every line in `expected`;
// the output so far.
QString startSim(QProcess& process, const QStringList& arguments, const QStringList& expected) {
    process.start(test::binaryPath(QStringLiteral("vantrel-sim")), arguments);
    QString output;
    test::turnEventLoopUntil([&] {
        process.waitForReadyRead(50);
        // Output arrives in pieces, so it is gathered and the whole text is searched each time; an
        // expected line split across two reads is still found.
        output += QString::fromUtf8(process.readAllStandardOutput());
        // A process that has exited prints nothing more, so waiting on would only use up the
        // bound. The caller gets what was printed and has to check it, as this function reports no
        // failure itself.
        return std::all_of(expected.begin(), expected.end(),
                           [&](const QString& line) { return output.contains(line); }) ||
               process.state() == QProcess::NotRunning;
    });
    return output;
}

void stopSim(QProcess& process) {
    // The command goes in over standard input; the process is killed only if it is still running
    // five seconds later.
    process.write("quit\n");
    if (!process.waitForFinished(5000))
        process.kill();
}

TEST(SimServiceOption, ServesTheFakeServiceBesideAKeyboardOrAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Port 0 lets the system choose a free port, so the test depends on no fixed number; the port
    // really used is read back from the output.
    const QStringList withKeyboard{QStringLiteral("--socket"),
                                   dir.filePath(QStringLiteral("kb.sock")),
                                   QStringLiteral("--service"), QStringLiteral("0")};
    const QStringList alone{QStringLiteral("--service"), QStringLiteral("0")};
    for (const QStringList& arguments : {withKeyboard, alone}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        // With a socket both lines are awaited, since stopping at the first could miss the other.
        QStringList expected{QStringLiteral("service on ")};
        if (arguments.contains(QStringLiteral("--socket")))
            expected << QStringLiteral("listening on ");
        const QString output = startSim(process, arguments, expected);
        const auto address =
            QRegularExpression(QStringLiteral("service on (http://127\\.0\\.0\\.1:\\d+)"))
                .match(output)
                .captured(1);
        // captured(1) is empty when the pattern did not match, so this also catches a sim that
        // exited early or stayed silent.
        ASSERT_FALSE(address.isEmpty()) << output.toStdString();
        for (const QString& line : expected)
            EXPECT_TRUE(output.contains(line)) << output.toStdString();

        VirtualClock clock;
        WebServiceClient client(WebServiceSettings{address, QString()}, clock);
        EXPECT_EQ(test::overNetwork(client.getAxisList()).size(), 5u);
        stopSim(process);
    }
}

TEST(SimServiceOption, WithNothingToServeItNamesTheOptions) {
    QProcess process;
    process.start(test::binaryPath(QStringLiteral("vantrel-sim")), QStringList{});
    ASSERT_TRUE(process.waitForFinished(10000));
    // The usage text must come on standard error, with exit code 2.
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("--service PORT"));
}

} // namespace
} // namespace vantrel::webservice
