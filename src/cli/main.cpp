/*
 * Starts Qt's event loop, runs the command line as a coroutine on it and makes the command's
 * status the exit code of the process.
 */
#include "cli/cli_app.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

QCoro::Task<void> runAndQuit(QStringList arguments, QTextStream* out, QTextStream* err) {
    const int status = co_await vantrel::cli::runCli(std::move(arguments), *out, *err);
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrelctl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    // Deferred until the loop runs, because QCoreApplication::exit has no effect before exec. The
    // captured locals live until exec returns.
    QTimer::singleShot(0, [&] { runAndQuit(arguments, &out, &err); });
    return app.exec();
}
