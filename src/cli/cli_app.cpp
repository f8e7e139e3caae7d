#include "cli/cli_app.h"

#include "cli/cli_errors.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "protocol/error.h"
#include "vantrel_version.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <memory>
#include <new>

namespace vantrel::cli {

namespace {

// What vantrelctl prints for a command's failure: the text, with advice for a time-out, what
// made no sense in an answer, and the command's usage for bad input that was refused before
// anything was sent.
std::string failureMessage(const Error& failure, const CommandInfo& command, bool sentToKeyboard) {
    switch (failure.kind()) {
    case ErrorKind::Timeout:
        // The bare link text gets the advice; a text that says what timed out keeps it.
        if (failure.text() != failure::kTimeout)
            return failure.text() + ". Check the cable or receiver and try again.";
        return "timeout: the keyboard did not answer. Check the cable or receiver and try again.";
    case ErrorKind::BadInput:
        if (sentToKeyboard)
            return failure.text();
        return failure.text() + "\nUsage: vantrelctl " +
               (command.name + QLatin1Char(' ') + command.synopsis).toStdString();
    case ErrorKind::BadAnswer:
        return "The keyboard's answer to \"" + command.name.toStdString() + "\" was malformed (" +
               failure.text() +
               "). Try again; if it keeps happening, the keyboard's firmware does "
               "not speak this program's protocol.";
    default:
        return failure.text();
    }
}

QCoro::Task<void> nextEventLoopTurn() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await qCoro(timer).waitForTimeout();
}

} // namespace

QCoro::Task<int> runCli(QStringList arguments, QTextStream& out, QTextStream& err) {
    const CommandRegistry registry = buildCommandRegistry();
    CliOptions options;
    try {
        options = parseCliOptions(arguments);
    } catch (const UsageError& e) {
        err << "vantrelctl: " << e.what() << "\n\n" << usageText() << registry.helpText();
        err.flush();
        co_return kExitUsage;
    }
    if (options.version) {
        out << "vantrelctl " << VANTREL_VERSION << "\n";
        out.flush();
        co_return kExitOk;
    }
    if (options.help || options.command.isEmpty()) {
        (options.help ? out : err) << usageText() << registry.helpText();
        (options.help ? out : err).flush();
        co_return options.help ? kExitOk : kExitUsage;
    }

    int consumed = 0;
    const CommandInfo* command = registry.find(options.command, consumed);
    if (!command) {
        err << "vantrelctl: unknown command \"" << options.command.join(QLatin1Char(' '))
            << "\". See vantrelctl --help.\n";
        err.flush();
        co_return kExitUsage;
    }

    int status = kExitOk;
    std::string failureText;
    std::unique_ptr<CliSession> session;
    try {
        session = std::make_unique<CliSession>(options, err,
                                               command->destructive ? KeyboardChoice::OnlyOne
                                                                    : KeyboardChoice::FirstFound);
        CliOutput output(out, options.json);
        CliContext ctx{options, options.command.mid(consumed), output, err, *session};
        if (command->needsKeyboard)
            co_await session->connect();
        status = co_await command->run(ctx);
    } catch (const Error& e) {
        const bool sent = session && session->sentToKeyboard();
        status = exitStatusFor(e.kind(), sent);
        failureText = failureMessage(e, *command, sent);
    } catch (const std::bad_alloc&) {
        status = kExitDeviceFailure;
        failureText = "\"" + command->name.toStdString() +
                      "\" stopped: the keyboard's answers or the input file asked for more "
                      "memory than there is.";
    } catch (const std::exception& e) {
        status = kExitDeviceFailure;
        failureText = "\"" + command->name.toStdString() + "\" stopped on an unexpected failure (" +
                      e.what() + ").";
    }
    if (!failureText.empty()) {
        err << "vantrelctl: " << QString::fromStdString(failureText) << '\n';
        err.flush();
    }
    // The last answer resumed this command from inside the link's own reading code; the link is
    // taken down on a fresh turn of the event loop, once that code has returned.
    co_await nextEventLoopTurn();
    session.reset();
    co_return status;
}

} // namespace vantrel::cli
