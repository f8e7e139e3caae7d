// vantrel-sim: serves one virtual keyboard as a socket device and takes control lines (unplug,
// replug, unsolicited reports, faults) on its standard input when that is a pipe or the terminal
// it runs in the foreground of; with --service PORT it also (or only) serves a local fake of the
// vendor web service on 127.0.0.1.

#include "protocol/error.h"
#include "sim/model.h"
#include "tools/sim/console_input.h"
#include "tools/sim/control_commands.h"
#include "tools/sim/control_input_policy.h"
#include "tools/sim/fake_vendor_service.h"
#include "tools/sim/sim_server.h"
#include "tools/sim/termination.h"
#include "vantrel_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace vantrel;

namespace {

// Flushes after every line because standard output to a pipe is buffered in blocks. Without it, a
// program waiting to read the "listening on" line could wait until the process ends.
void printLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", qUtf8Printable(text));
    std::fflush(stream);
}

// Gives exit code 2 for a command line that cannot be used, while main returns 1 when the line was
// fine but serving failed, so a calling script can tell the two apart.
int usageError(const QString& message) {
    printLine(stderr, QStringLiteral("vantrel-sim: %1").arg(message));
    return 2;
}

} // namespace

// Works in a fixed order: check the options, build the model, start the keyboard and the web
// service, then take signals and control lines. Every option is checked before a socket is opened,
// so a usage error leaves nothing behind on disk.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantrel-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTREL_VERSION));

    const QString models = QString::fromStdString([] {
        std::string names;
        // The separator goes in front of every name but the first, so names a, b and c become
        // "a|b|c" in the help text, and an empty list gives an empty string.
        for (const auto& name : sim::modelNames())
            names += (names.empty() ? "" : "|") + name;
        return names;
    }());
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves a virtual keyboard on a Unix-domain socket until ended. Control "
                       "lines on standard input (a pipe, or the terminal when run in the "
                       "foreground): unplug, replug MS, send HEX, answer PREFIX HEX, quiet N, "
                       "latency MS, quit."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption socketOption(QStringLiteral("socket"),
                                          QStringLiteral("Serve on this socket path."),
                                          QStringLiteral("PATH"));
    const QCommandLineOption dirOption(
        QStringLiteral("dir"),
        QStringLiteral("Serve on DIR/<model>-<n>.sock, a new name per plug."),
        QStringLiteral("DIR"));
    const QCommandLineOption modelOption(QStringLiteral("model"),
                                         QStringLiteral("Keyboard model (%1).").arg(models),
                                         QStringLiteral("NAME"), QStringLiteral("vantrel75"));
    const QCommandLineOption protocolOption(
        QStringLiteral("protocol"), QStringLiteral("Protocol version to report, e.g. 1.1.5.0."),
        QStringLiteral("VERSION"));
    const QCommandLineOption latencyOption(QStringLiteral("latency"),
                                           QStringLiteral("Answer delay in milliseconds."),
                                           QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Leave the first N requests unanswered."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption serviceOption(
        QStringLiteral("service"),
        QStringLiteral("Also serve a fake vendor web service on 127.0.0.1:PORT (0: a free port)."),
        QStringLiteral("PORT"));
    const QCommandLineOption receiverOption(
        QStringLiteral("receiver"),
        QStringLiteral("Be reached through the 2.4 GHz receiver (usage page 0xFF80)."));
    const QCommandLineOption bootLoaderOption(QStringLiteral("boot-loader"),
                                              QStringLiteral("Start in the boot loader."));
    parser.addOptions({socketOption, dirOption, modelOption, protocolOption, latencyOption,
                       quietOption, serviceOption, receiverOption, bootLoaderOption});
    // Handles --help, --version and unknown options itself by printing and ending the process, so
    // the code below sees only options that were declared above.
    parser.process(app);

    // Either socket option asks for a keyboard. Both together are refused because the server works
    // from one path or one directory at a time; with neither, --service alone is still a valid
    // run.
    const bool keyboardWanted = parser.isSet(socketOption) || parser.isSet(dirOption);
    if (parser.isSet(socketOption) && parser.isSet(dirOption))
        return usageError(QStringLiteral("give only one of --socket PATH and --dir DIR"));
    if (!keyboardWanted && !parser.isSet(serviceOption))
        return usageError(
            QStringLiteral("give one of --socket PATH and --dir DIR, or --service PORT"));
    // Kept in 64 bits until the range is checked. Cast straight to the 16-bit port type, 70000
    // would wrap to 4464 and the service would listen on a port nobody asked for.
    qint64 servicePort = 0;
    if (parser.isSet(serviceOption) &&
        (!sim::parseCount(parser.value(serviceOption), &servicePort) || servicePort > 65535))
        return usageError(QStringLiteral("--service needs a port number (0 to 65535)"));

    sim::Model model;
    // An Error thrown anywhere in this block, by the model lookup or the version parser, ends as a
    // usage error with its own text.
    try {
        model = sim::modelByName(parser.value(modelOption).toStdString());
        if (parser.isSet(protocolOption))
            model.protocolVersion =
                sim::parseVersionBytes(parser.value(protocolOption).toStdString());
        // The usage page the receiver's vendor interface carries.
        constexpr int kReceiverUsagePage = 0xFF80;
        // Changes the usage page of every collection the model has, whatever it was before; the
        // usage numbers stay as the model gives them.
        if (parser.isSet(receiverOption))
            for (auto& collection : model.descriptor.collections)
                collection.usagePage = kReceiverUsagePage;
        if (parser.isSet(bootLoaderOption))
            model.identity.runMode = sim::kRunModeBootLoader;
    } catch (const Error& error) {
        return usageError(QString::fromStdString(error.text()));
    }
    qint64 latency = 0;
    qint64 quiet = 0;
    if (!sim::parseCount(parser.value(latencyOption), &latency))
        return usageError(QStringLiteral("--latency needs a number of milliseconds"));
    // The upper limit is there for the cast to int further down: a count above INT_MAX would not
    // keep its value.
    if (!sim::parseCount(parser.value(quietOption), &quiet) || quiet > INT_MAX)
        return usageError(QStringLiteral("--quiet needs a number of requests"));

    // The server is built from the finished model, so options that alter the model belong above
    // this line. Latency and the quiet count are set on the keyboard afterwards.
    sim::SimServer server(model);
    // Nobody reads the traffic of a keyboard served to other programs.
    server.keyboard().setRecording(false);
    server.keyboard().setLatency(latency);
    server.keyboard().stayQuietFor(static_cast<int>(quiet));
    // The programs served run in other processes; their next request is looked for briefly.
    server.listenAfterAnswers(std::chrono::microseconds(150));
    // These connections must exist before listening starts. The server emits listening from inside
    // listenOn() and listenInDirectory(), before the event loop runs, so a later connection would
    // miss the first "listening on" line.
    QObject::connect(&server, &sim::SimServer::listening, [](const QString& path) {
        printLine(stdout, QStringLiteral("listening on %1").arg(path));
    });
    QObject::connect(&server, &sim::SimServer::unplugged,
                     [] { printLine(stdout, QStringLiteral("unplugged")); });
    QObject::connect(&server, &sim::SimServer::problem,
                     [](const QString& message) { printLine(stderr, message); });

    // True without trying anything when only the web service was asked for, so that the failure
    // branch below is taken only for a keyboard that could not listen.
    const bool listening =
        !keyboardWanted ||
        (parser.isSet(socketOption) ? server.listenOn(parser.value(socketOption))
                                    : server.listenInDirectory(parser.value(dirOption)));
    if (!listening) {
        printLine(stderr, QStringLiteral("vantrel-sim: %1").arg(server.errorString()));
        return 1;
    }
    // Constructed in every run but opens a port only with --service. It lives in main so that it
    // keeps answering until the event loop ends.
    sim::FakeVendorService service;
    if (parser.isSet(serviceOption)) {
        // A result of 0 means failure, even when 0 was the port asked for. With --service 0 the
        // system picks a free port, which is why the address printed below comes from the service
        // and not from the option.
        if (service.listenLocally(static_cast<quint16>(servicePort)) == 0) {
            printLine(stderr, QStringLiteral("vantrel-sim: cannot serve the web service on "
                                             "127.0.0.1:%1 (is the port taken?)")
                                  .arg(servicePort));
            return 1;
        }
        printLine(stdout, QStringLiteral("service on %1").arg(service.address()));
    }

    // From here SIGTERM, SIGINT and SIGHUP end the event loop instead of killing the process. main
    // then returns normally, and the server's destructor removes the socket file.
    sim::quitEventLoopOnTermination();
    sim::ignoreBackgroundTerminalReads();
    sim::ControlCommands commands(server);
    // Control lines come from a pipe or the terminal it runs in the foreground of; at the end of
    // them (or without them) the keyboard is served until the process is ended.
    std::unique_ptr<sim::ConsoleInput> console;
    // The console is declared after the commands and the server, so it is destroyed before them.
    // The handler below holds the commands by reference and relies on that order.
    if (sim::controlLinesWanted(STDIN_FILENO)) {
        console = std::make_unique<sim::ConsoleInput>(STDIN_FILENO);
        QObject::connect(console.get(), &sim::ConsoleInput::lineRead, [&](const QString& line) {
            const sim::ControlReply reply = commands.execute(line);
            // Commands without a message print nothing. Failures go to standard error, which keeps
            // standard output for results and the listening lines.
            if (!reply.message.isEmpty())
                printLine(reply.ok ? stdout : stderr, reply.message);
            // Comes after the printing, so a reply to the last command is still shown. quit()
            // makes exec() return 0, which becomes the exit code.
            if (reply.quit)
                QCoreApplication::quit();
        });
    }
    return app.exec();
}
