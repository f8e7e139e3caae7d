#include "cli/cli_options.h"

#include "cli/cli_errors.h"

namespace vantrel::cli {

namespace {

QString valueOf(const QStringList& args, int& i, const QString& option) {
    if (i + 1 >= args.size())
        throw UsageError("option " + option.toStdString() + " needs a value");
    return args.at(++i);
}

} // namespace

CliOptions parseCliOptions(const QStringList& arguments) {
    CliOptions options;
    // Global options may stand anywhere; everything else is the command and its arguments.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        if (arg == QLatin1String("--device")) {
            options.device = valueOf(arguments, i, arg);
        } else if (arg == QLatin1String("--device-dir")) {
            options.deviceDir = valueOf(arguments, i, arg);
        } else if (arg == QLatin1String("--model")) {
            options.simModel = valueOf(arguments, i, arg);
        } else if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--trace")) {
            options.trace = true;
        } else if (arg == QLatin1String("--timeout")) {
            bool ok = false;
            const qint64 ms = valueOf(arguments, i, arg).toLongLong(&ok);
            if (!ok || ms <= 0 || ms > 600000)
                throw UsageError("--timeout takes milliseconds between 1 and 600000");
            options.timeoutMs = ms;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else {
            options.command.append(arg);
        }
    }
    const QString& device = options.device;
    if (device != QLatin1String("auto") && device != QLatin1String("sim") &&
        !(device.startsWith(QLatin1String("socket:")) && device.size() > 7))
        throw UsageError("--device takes auto, sim or socket:PATH");
    return options;
}

QString usageText() {
    return QStringLiteral(
        "Usage: vantrelctl [options] COMMAND [arguments]\n"
        "\n"
        "Options:\n"
        "  --device auto|sim|socket:PATH  keyboard to use (auto: the first one found)\n"
        "  --device-dir DIR               use the virtual keyboards served in DIR\n"
        "  --model NAME                   model of the built-in virtual keyboard (--device sim)\n"
        "  --json                         print results as JSON\n"
        "  --trace                        print every report written and received (stderr)\n"
        "  --timeout MS                   time to wait for each answer (default 1000)\n"
        "\n"
        "Commands:\n");
}

} // namespace vantrel::cli
