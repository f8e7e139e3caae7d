#include "cli/cli_app.h"

#include "cli/cli_errors.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "protocol/error.h"

#include <memory>

namespace vantrel::cli {

namespace {

QString explain(const std::string& failure) {
    if (failure == failure::kTimeout)
        return QStringLiteral("timeout: the keyboard did not answer. Check the cable or receiver "
                              "and try again.");
    return QString::fromStdString(failure);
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
    try {
        CliSession session(options, err);
        CliOutput output(out, options.json);
        CliContext ctx{options, options.command.mid(consumed), output, err, session};
        if (command->needsKeyboard)
            co_await session.connect();
        status = co_await command->run(ctx);
    } catch (const UsageError& e) {
        status = kExitUsage;
        failureText = std::string(e.what()) + "\nUsage: vantrelctl " +
                      (command->name + QLatin1Char(' ') + command->synopsis).toStdString();
    } catch (const NoDeviceError& e) {
        status = kExitNoDevice;
        failureText = e.what();
    } catch (const std::exception& e) {
        status = kExitDeviceFailure;
        failureText = explain(e.what()).toStdString();
    }
    if (!failureText.empty()) {
        err << "vantrelctl: " << QString::fromStdString(failureText) << '\n';
        err.flush();
    }
    co_return status;
}

} // namespace vantrel::cli
