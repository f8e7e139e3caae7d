/*
 * Splits the raw argument list into global options and the words of the command, and supplies the
 * option part of the help text. parseCliOptions walks the list once, with valueOf moving its index
 * past each option's value, then has checkDeviceOptions judge the device options together. Bad
 * input leaves as a UsageError, which runCli answers with the usage text and the usage exit
 * status. Nothing here contacts a keyboard.
 */
#include "cli/cli_options.h"

#include "cli/cli_errors.h"

namespace vantrel::cli {

namespace {

// Advances the caller's index so that the loop does not read the value again as an argument. The
// next argument is taken whatever it looks like: "--device --json" makes the device "--json",
// which checkDeviceOptions then refuses.
QString valueOf(const QStringList& args, int& i, const QString& option) {
    if (i + 1 >= args.size())
        throw UsageError("option " + option.toStdString() + " needs a value");
    return args.at(++i);
}

// A bare prefix does not count: "serial:" with nothing after it is refused like any unknown form.
bool hasValue(const QString& device, QLatin1String prefix) {
    return device.startsWith(prefix) && device.size() > prefix.size();
}

// The device options name one keyboard, or one way of finding keyboards plus a pick among them.
void checkDeviceOptions(const CliOptions& options) {
    const QString& device = options.device;
    const bool socket = hasValue(device, kSocketPrefix);
    const bool pick = hasValue(device, kSerialPrefix) || hasValue(device, kPathPrefix);
    if (device != QLatin1String("auto") && device != QLatin1String("sim") && !socket && !pick)
        throw UsageError("--device takes auto, sim, socket:PATH, serial:SN or path:PATH");
    // A directory can go with auto, serial: or path:, which search or pick among the keyboards
    // found. A socket or the simulator already names one keyboard.
    if (!options.deviceDir.isEmpty() && (socket || device == QLatin1String("sim")))
        throw UsageError("--device " + device.toStdString() +
                         " and --device-dir name different "
                         "keyboards; give one of them (--device serial:SN or path:PATH picks a "
                         "keyboard in the directory)");
    // simModel has a default, so its text cannot show whether --model was given; the separate flag
    // does.
    if (options.simModelGiven && device != QLatin1String("sim"))
        throw UsageError("--model applies only to the built-in virtual keyboard (--device sim)");
}

} // namespace

// A repeated option overwrites the earlier value, so the last one wins.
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
            options.simModelGiven = true;
        } else if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--trace")) {
            options.trace = true;
        } else if (arg == QLatin1String("--quick-load")) {
            options.quickLoad = true;
        } else if (arg == QLatin1String("--wait")) {
            options.waitForKeyboard = true;
        } else if (arg == QLatin1String("--no-backup")) {
            options.noBackup = true;
        } else if (arg == QLatin1String("--timeout")) {
            bool ok = false;
            const qint64 ms = valueOf(arguments, i, arg).toLongLong(&ok);
            // Text such as "250ms" clears ok, and 0 and 600001 fall just outside the range.
            if (!ok || ms <= 0 || ms > 600000)
                throw UsageError("--timeout takes milliseconds between 1 and 600000");
            // Stays unset without --timeout, which lets later code tell a chosen value from the
            // default.
            options.timeoutMs = ms;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Only sets a flag, and parsing goes on: "--help --timeout 0" still ends in the
            // UsageError.
            options.help = true;
        } else if (arg == QLatin1String("--version")) {
            options.version = true;
        } else {
            // Words not matched above keep their order, including a command's own options such as
            // "--layer 2", which are left for the command to check.
            options.command.append(arg);
        }
    }
    // Done after the loop because the options may come in any order: "--model" may stand before
    // the "--device sim" it depends on.
    checkDeviceOptions(options);
    return options;
}

// Ends with the "Commands:" heading because runCli prints the registry's help text directly after
// it.
QString usageText() {
    return QStringLiteral(
        "Usage: vantrelctl [options] COMMAND [arguments]\n"
        "\n"
        "Options:\n"
        "  --device auto|sim|socket:PATH  keyboard to use (auto: the first one found)\n"
        "  --device serial:SN|path:PATH   pick the keyboard found with this serial number or\n"
        "                                 path (hidraw node, or a socket in --device-dir)\n"
        "  --device-dir DIR               use the virtual keyboards served in DIR\n"
        "  --model NAME                   model of the built-in virtual keyboard (--device sim)\n"
        "  --json                         print results as JSON\n"
        "  --trace                        print every report written and received (stderr)\n"
        "  --quick-load                   load: read the key map by rows, every travel once\n"
        "  --timeout MS                   time to wait for each answer (default 1000)\n"
        "  --wait                         wait while another program holds the keyboard\n"
        "  --no-backup                    no automatic backup before a factory reset, a key map\n"
        "                                 restore or a flash (when the backup cannot be taken)\n"
        "  --version                      print the program's version and end\n"
        "  --help                         print this help and end\n"
        "\n"
        "Commands:\n");
}

} // namespace vantrel::cli
