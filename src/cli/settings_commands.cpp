// Keyboard-wide settings: system, report rate, profiles, travel precision, calibration, factory
// reset, lighting sleep time, lighting areas and the case colour.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/config_backup.h"
#include "cli/command_registry.h"
#include "cli/enum_names.h"
#include "device/printable_text.h"
#include "features/performance/performance_store.h"
#include "protocol/enums.h"
#include "protocol/global_setting_protocol.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

// Enum member names carry this prefix but users see rates without it: rateLabel strips it and
// parseRate puts it back, so R1KHz is shown and accepted as 1KHz.
constexpr const char* kReportRatePrefix = "R";

// An empty optional becomes an explicit JSON null, so the member stays present in the output.
template <NamedEnum E> QJsonValue memberJson(const std::optional<E>& member) {
    return member ? QJsonValue(memberName(*member)) : QJsonValue(QJsonValue::Null);
}

// Keeps the raw number beside the name. A value of 9 with no matching member gives a null "key"
// and 9 under "value", so the reading is not lost.
template <NamedEnum E> QJsonObject valueJson(const GlobalSettingValue<E>& value) {
    return QJsonObject{{"key", memberJson(value.key)}, {"value", value.value}};
}

void requireNoArguments(const CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
}

// ---- system

QString systemText(const GlobalSettingValue<enums::SystemType>& value) {
    // Lower case makes the output match the win|mac spelling that "system set" takes as its
    // argument.
    return nameOrNumber<enums::SystemType>(value.value).toLower();
}

// The get commands here share this shape: check the arguments, connect, read one value, then hand
// result() both a JSON form and a text form.
QCoro::Task<int> systemGet(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    const auto value = co_await ctx.session.sdk().globalSettingController().getSystemType();
    ctx.out.result(valueJson(value), systemText(value));
    co_return kExitOk;
}

// The set commands parse their argument before connecting and build their message from what the
// setter returns, not from what was asked for. If the two differ, the user sees the returned
// value.
QCoro::Task<int> systemSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const enums::SystemType type = parseSystem(args.at(0));
    co_await ctx.session.connect();
    const auto value = co_await ctx.session.sdk().globalSettingController().setSystemType(type);
    ctx.out.result(valueJson(value), QStringLiteral("System set to %1").arg(systemText(value)));
    co_return kExitOk;
}

// ---- report rate

QString rateLabel(const GlobalSettingValue<enums::ReportRateCode>& value) {
    const QString name = nameOrNumber<enums::ReportRateCode>(value.value);
    // The prefix is cut only when the value has a known member, so R500Hz becomes 500Hz while the
    // fallback text for an unknown value is shown whole.
    return value.key && name.startsWith(QLatin1String(kReportRatePrefix)) ? name.mid(1) : name;
}

// "1KHz" or "R1KHz" in any case.
enums::ReportRateCode parseRate(const QString& text) {
    // The text is tried as typed first, which accepts R1KHz directly. 1KHz fails here and is found
    // by the second lookup, which searches for R1KHz.
    if (auto rate = memberNamed<enums::ReportRateCode>(text))
        return *rate;
    if (auto rate = memberNamed<enums::ReportRateCode>(QLatin1String(kReportRatePrefix) + text))
        return *rate;
    // Builds the choices from the enum itself, so a new rate shows up in the message without an
    // edit. The cut of one character relies on every member name starting with the one-letter
    // prefix.
    QStringList labels;
    for (const QString& name : memberNames<enums::ReportRateCode>())
        labels << name.mid(1);
    throw UsageError("unknown report rate \"" + text.toStdString() + "\"; use one of " +
                     labels.join(QStringLiteral(", ")).toStdString());
}

// Reads the codes from the keyboard and lets reportRateOptions turn them into labelled options, so
// the list follows the connected device and not the whole enum.
QCoro::Task<int> rateList(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    const auto options = globalSettingProtocol::reportRateOptions(
        co_await ctx.session.sdk().globalSettingController().rateOfReturnCodes());
    if (ctx.out.json()) {
        QJsonArray array;
        // JSON keeps the value, key and code behind each label, with a null key when the option
        // has no enum member; the text form prints the label alone.
        for (const auto& option : options)
            array.append(QJsonObject{{"label", QString::fromStdString(option.label)},
                                     {"value", option.value},
                                     {"key", option.key ? memberName(*option.key) : QJsonValue()},
                                     {"code", option.code}});
        ctx.out.json(array);
        co_return kExitOk;
    }
    for (const auto& option : options)
        ctx.out.line(QString::fromStdString(option.label));
    co_return kExitOk;
}

QCoro::Task<int> rateGet(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    const auto value = co_await ctx.session.sdk().globalSettingController().getRateOfReturn();
    ctx.out.result(valueJson(value), rateLabel(value));
    co_return kExitOk;
}

QCoro::Task<int> rateSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const enums::ReportRateCode rate = parseRate(args.at(0));
    co_await ctx.session.connect();
    const auto value = co_await ctx.session.sdk().globalSettingController().setRateOfReturn(rate);
    ctx.out.result(valueJson(value), QStringLiteral("Report rate set to %1").arg(rateLabel(value)));
    co_return kExitOk;
}

// ---- profiles

QJsonObject profileJson(const GlobalSettingValue<enums::ConfigSlot>& value) {
    // Adds the number users type next to the raw slot value. Slots count from 0 and profile
    // numbers from 1, so value 0 comes with number 1.
    QJsonObject json = valueJson(value);
    json.insert(QStringLiteral("number"), profileNumber(value.value));
    return json;
}

QString profileText(const GlobalSettingValue<enums::ConfigSlot>& value) {
    return QStringLiteral("Profile %1 (%2)")
        .arg(profileNumber(value.value))
        .arg(nameOrNumber<enums::ConfigSlot>(value.value));
}

// Needs two reads: the list of slots, and the current slot to mark within it. The position in the
// list serves as the slot value, so the order of the list must be kept.
QCoro::Task<int> profileList(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    auto& sdk = ctx.session.sdk();
    const auto profileSlots = co_await sdk.globalSettingController().getConfigList();
    const auto current = co_await sdk.globalSettingController().getConfig();
    if (ctx.out.json()) {
        QJsonArray profiles;
        // An entry without a known member is still listed, with a null key, because skipping it
        // would hide a profile number.
        for (std::size_t i = 0; i < profileSlots.size(); ++i)
            profiles.append(QJsonObject{{"number", profileNumber(int(i))},
                                        {"key", memberJson(profileSlots[i])}});
        ctx.out.json(
            QJsonObject{{"profiles", profiles}, {"current", profileNumber(current.value)}});
        co_return kExitOk;
    }
    // The star compares the zero-based index with the current value. A current value of 2 marks
    // the third line, which begins "* 3"; other lines begin with a space in place of the star to
    // stay aligned.
    for (std::size_t i = 0; i < profileSlots.size(); ++i)
        ctx.out.line(
            QStringLiteral("%1 %2  %3")
                .arg(int(i) == current.value ? QLatin1Char('*') : QLatin1Char(' '))
                .arg(profileNumber(int(i)))
                .arg(profileSlots[i] ? memberName(*profileSlots[i]) : QStringLiteral("?")));
    co_return kExitOk;
}

QCoro::Task<int> profileGet(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    const auto value = co_await ctx.session.sdk().globalSettingController().getConfig();
    ctx.out.result(profileJson(value), profileText(value));
    co_return kExitOk;
}

QCoro::Task<int> profileSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const enums::ConfigSlot slot = parseProfile(args.at(0));
    co_await ctx.session.connect();
    const auto value = co_await ctx.session.sdk().globalSettingController().setConfig(slot);
    ctx.out.result(profileJson(value), QStringLiteral("Switched to %1").arg(profileText(value)));
    co_return kExitOk;
}

// Shared by reading and writing a name, so both report in the same form. JSON carries the name as
// stored, and only the text form passes it through printable. The name is filled in last, so a
// "%1" inside it stays as it is.
void printProfileName(CliOutput& out, int number, const std::string& name) {
    const QString text = QString::fromStdString(name);
    out.result(QJsonObject{{"number", number}, {"name", text}},
               QStringLiteral("Profile %1: \"%2\"").arg(number).arg(printable(text)));
}

QCoro::Task<int> profileNameGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const enums::ConfigSlot slot = parseProfile(args.at(0));
    co_await ctx.session.connect();
    const std::string name =
        co_await ctx.session.sdk().globalSettingController().getConfigName(slot);
    printProfileName(ctx.out, profileNumber(slot), name);
    co_return kExitOk;
}

// Exactly two arguments are taken, so a name containing spaces has to reach the command as one
// quoted argument.
QCoro::Task<int> profileNameSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(2, 2);
    const enums::ConfigSlot slot = parseProfile(args.at(0));
    // The conversion yields UTF-8, and the limit on names counts bytes, not characters: twenty
    // letters of two bytes each take 40 bytes and are cut.
    const std::string name = args.at(1).toStdString();
    co_await ctx.session.connect();
    // The keyboard's answer to the write says nothing; read the name back, which also shows
    // where a name longer than 32 bytes was cut.
    auto& sdk = ctx.session.sdk();
    co_await sdk.globalSettingController().setConfigName(slot, name);
    const std::string stored = co_await sdk.globalSettingController().getConfigName(slot);
    printProfileName(ctx.out, profileNumber(slot), stored);
    co_return kExitOk;
}

// ---- precision and calibration

QCoro::Task<int> precision(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    const RtPrecision precision =
        co_await ctx.session.sdk().globalSettingController().getRtPrecision();
    // JSON gives the number as the controller returned it; only the text form is converted by
    // formatMillimetres.
    ctx.out.result(
        QJsonObject{{"min", precision.min}},
        QStringLiteral("Finest travel step: %1 mm").arg(formatMillimetres(precision.min)));
    co_return kExitOk;
}

// Returns as soon as the call is answered and does not wait for the keys to be pressed. Nothing
// here ends the calibration; that takes a separate run of calibrateOff.
QCoro::Task<int> calibrateOn(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    const auto value = co_await ctx.session.sdk().globalSettingController().calibrationStart();
    ctx.out.result(valueJson(value),
                   QStringLiteral("Calibration on: press every key fully down once, then run "
                                  "\"vantrelctl calibrate off\"."));
    co_return kExitOk;
}

QCoro::Task<int> calibrateOff(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    const auto value = co_await ctx.session.sdk().globalSettingController().calibrationEnd();
    ctx.out.result(valueJson(value), QStringLiteral("Calibration off."));
    co_return kExitOk;
}

// Goes through PerformanceStore, unlike the other commands in this group. One sample holds three
// grids, printed together so that a key can be looked up at the same place in each.
QCoro::Task<int> calibrateSample(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    PerformanceStore sensors(ctx.session.sdk());
    const SensorSample sample = co_await sensors.readSensorSample();
    if (ctx.out.json()) {
        ctx.out.json(QJsonObject{{"adc", gridJson(sample.adc)},
                                 {"travel", gridJson(sample.travel)},
                                 {"status", gridJson(sample.status)}});
        co_return kExitOk;
    }
    // The pairs point into sample instead of copying its grids, so sample has to outlive this
    // array. The order here is the order of printing.
    const std::pair<QString, const std::vector<std::vector<int>>*> sections[] = {
        {QStringLiteral("Raw sensor values (ADC)"), &sample.adc},
        {QStringLiteral("Travel (um)"), &sample.travel},
        {QStringLiteral("Calibration status (0 uncalibrated, 1 calibrated, 2 newly calibrated)"),
         &sample.status},
    };
    bool first = true;
    for (const auto& [title, rows] : sections) {
        // Puts an empty line between sections but none before the first.
        if (!first)
            ctx.out.line(QString());
        first = false;
        ctx.out.line(title);
        for (const QString& line : formatGrid(*rows))
            ctx.out.line(line);
    }
    co_return kExitOk;
}

// ---- factory reset and sleep time

QCoro::Task<int> reset(CliContext& ctx) {
    // Taken out of the arguments before CommandArgs is built, because that object is given no
    // flags to accept. "reset Lighting --yes" thus leaves one argument, the scope, and the flag
    // may stand before or after it.
    const bool confirmed = takeFlag(ctx.args, QLatin1String("--yes"));
    const CommandArgs args(ctx.args, {});
    args.requireCount(0, 1);
    // The scope is settled before the confirmation is checked, so the refusal can name what would
    // be reset. With no argument it stays All, the widest choice.
    auto scope = enums::RestoreScope::All;
    if (args.count() == 1) {
        // An unknown scope must stop the command here; falling back to the default would reset
        // everything after a typing mistake.
        const auto named = memberNamed<enums::RestoreScope>(args.at(0));
        if (!named)
            throw UsageError(
                "unknown reset scope \"" + args.at(0).toStdString() + "\"; use " +
                memberNames<enums::RestoreScope>().join(QStringLiteral(", ")).toStdString());
        scope = *named;
    }
    // The reset cannot be undone: it runs only when asked for twice.
    if (!confirmed)
        throw UsageError("reset puts the keyboard's settings (" + memberName(scope).toStdString() +
                         ") back to the factory ones and cannot be undone; add --yes to go ahead");
    // Must come before the restore, while the old settings are still there to save. An exception
    // from the backup ends the command before GFSRestore is called.
    co_await backupBeforeChange(ctx, QStringLiteral("factory-reset"));
    co_await ctx.session.connect();
    // The message names the scope from the returned value, which need not be the one requested.
    const auto value = co_await ctx.session.sdk().globalSettingController().GFSRestore(scope);
    ctx.out.result(valueJson(value), QStringLiteral("Factory settings restored: %1")
                                         .arg(nameOrNumber<enums::RestoreScope>(value.value)));
    co_return kExitOk;
}

// Used by both sleep commands, so reading and setting print the same form.
void printSleep(CliOutput& out, int minutes) {
    out.result(QJsonObject{{"lightingSleepTime", minutes}},
               QStringLiteral("Lighting sleep time: %1 min").arg(minutes));
}

QCoro::Task<int> sleepGet(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    printSleep(ctx.out,
               co_await ctx.session.sdk().globalSettingController().getLightingSleepTime());
    co_return kExitOk;
}

QCoro::Task<int> sleepSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    // Accepts 0 up to kMaxWordValue and parses before the connection is opened. Zero is passed on
    // like any other number, with no special meaning given to it here.
    const int minutes = parseInteger(args.at(0), QStringLiteral("minutes"), 0, kMaxWordValue);
    co_await ctx.session.connect();
    // Prints the minutes the setter returned, so a value changed on the way is visible to the
    // user.
    printSleep(ctx.out,
               co_await ctx.session.sdk().globalSettingController().setLightingSleepTime(minutes));
    co_return kExitOk;
}

// ---- lighting hardware and case colour

QCoro::Task<int> lightingAreas(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    // All three readings finish before anything is printed, so a failed read leaves no partial
    // table.
    auto& sdk = ctx.session.sdk();
    const LightingAreas areas = co_await sdk.globalSettingController().getLightingArea();
    const int doubleLighting = co_await sdk.globalSettingController().getDoubleLighting();
    const int specialLighting = co_await sdk.globalSettingController().getSpecialLighting();
    if (ctx.out.json()) {
        QJsonArray list;
        for (const auto& area : areas.areas)
            list.append(QJsonObject{{"index", area.index},
                                    {"count", area.count},
                                    {"rows", area.rows},
                                    {"cols", area.cols}});
        ctx.out.json(QJsonObject{{"total", areas.total},
                                 {"areas", list},
                                 {"doubleLighting", doubleLighting},
                                 {"specialLighting", specialLighting}});
        co_return kExitOk;
    }
    // The widths below fit this header: 4 for AREA, then a space and 8 for EFFECTS, then a space
    // and 5 each for ROWS and COLS. A change to the header needs the same change there. The
    // EFFECTS column is the JSON member "count".
    ctx.out.line(QStringLiteral("AREA  EFFECTS  ROWS  COLS"));
    for (const auto& area : areas.areas)
        ctx.out.line(QStringLiteral("%1 %2 %3 %4")
                         .arg(area.index, 4)
                         .arg(area.count, 8)
                         .arg(area.rows, 5)
                         .arg(area.cols, 5));
    // Text reduces the number to yes for anything but 0, while JSON keeps the number itself.
    ctx.out.line(QStringLiteral("Double lighting: %1")
                     .arg(doubleLighting ? QStringLiteral("yes") : QStringLiteral("no")));
    ctx.out.line(QStringLiteral("Space bar LEDs:  %1").arg(specialLighting));
    co_return kExitOk;
}

// Shared by both colour commands. JSON splits the colour into three numbers, and the text form is
// left to formatColor.
void printColor(CliOutput& out, const ShellColor& color) {
    out.result(QJsonObject{{"R", color.R}, {"G", color.G}, {"B", color.B}}, formatColor(color));
}

QCoro::Task<int> shellColorGet(CliContext& ctx) {
    requireNoArguments(ctx);
    co_await ctx.session.connect();
    printColor(ctx.out, co_await ctx.session.sdk().globalSettingController().getDeviceShellColor());
    co_return kExitOk;
}

// The colour printed is the one the setter returned, not the parsed argument.
QCoro::Task<int> shellColorSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const ShellColor color = parseColor(args.at(0));
    co_await ctx.session.connect();
    printColor(ctx.out,
               co_await ctx.session.sdk().globalSettingController().setDeviceShellColor(color));
    co_return kExitOk;
}

} // namespace

// The commands connect once their arguments are checked (needsKeyboard false), so bad input is
// refused before anything reaches the keyboard.
void registerSettingsCommands(CommandRegistry& registry) {
    // Fills in what the entries below have in common. Name and synopsis are read as Latin-1 and
    // only the summary as UTF-8, so characters outside Latin-1 belong in the summary alone. The
    // registry is captured by reference, which is fine because the lambda is used only during this
    // call.
    const auto add = [&registry](const char* name, const char* synopsis, const char* summary,
                                 CommandHandler run, bool destructive = false) {
        registry.add({QLatin1String(name), QLatin1String(synopsis), QString::fromUtf8(summary),
                      false, std::move(run), destructive});
    };
    add("system get", "", "Show the system the key maps are for (win or mac).", systemGet);
    add("system set", "win|mac", "Switch the keyboard to the Windows or Mac key maps.", systemSet);
    add("rate list", "", "List the report rates the keyboard offers.", rateList);
    add("rate get", "", "Show the report rate.", rateGet);
    add("rate set", "NAME", "Set the report rate (e.g. 1KHz, 500Hz).", rateSet);
    add("profile list", "", "List the stored profiles; * marks the current one.", profileList);
    add("profile get", "", "Show the current profile.", profileGet);
    add("profile set", "N", "Switch to profile N (counted from 1).", profileSet);
    add("profile name get", "N", "Show the name stored for profile N.", profileNameGet);
    add("profile name set", "N TEXT", "Name profile N (at most 32 bytes are kept).",
        profileNameSet);
    add("precision", "", "Show the finest travel step the keyboard supports.", precision);
    add("calibrate on", "", "Start calibrating the keys.", calibrateOn);
    add("calibrate off", "", "End calibrating the keys.", calibrateOff);
    // The start and stop names share the handlers of on and off, so a change to either handler
    // affects both spellings.
    add("calibrate start", "", "Start calibrating the keys (as calibrate on).", calibrateOn);
    add("calibrate stop", "", "End calibrating the keys (as calibrate off).", calibrateOff);
    add("calibrate sample", "", "Show every key's raw sensor value, travel and calibration status.",
        calibrateSample);
    // The only entry here marked destructive. The scopes in this summary are typed by hand, while
    // the error message in reset takes them from the enum, so a new scope has to be added to this
    // text as well.
    add("reset", "[SCOPE] --yes",
        "Restore factory settings: All (default), Calibration, Performance, Lighting, Layout, "
        "HigherKey, Macro or Axis.",
        reset, true);
    add("sleep get", "", "Show the lighting sleep time in minutes.", sleepGet);
    add("sleep set", "MINUTES", "Set the lighting sleep time in minutes.", sleepSet);
    add("lighting-areas", "", "Show the lighting areas and lighting hardware.", lightingAreas);
    add("shell-color get", "", "Show the colour of the keyboard's case.", shellColorGet);
    add("shell-color set", "RRGGBB", "Set the colour of the keyboard's case.", shellColorSet);
}

} // namespace vantrel::cli
