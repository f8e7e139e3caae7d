// perf get/set: one key's travel settings.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/cli_web_service.h"
#include "cli/command_registry.h"
#include "features/performance/performance_store.h"
#include "features/performance/travel_bounds.h"

#include <QJsonObject>
#include <iterator>

namespace vantrel::cli {

namespace {

// The travels a user may change, by option; their labels in the text output are the option names
// without the dashes.
struct TravelOption {
    // Kept with its two dashes, since CommandArgs looks it up in that form. printRecord skips them
    // for the label.
    const char* option;
    // A pointer to the member lets the same table drive parsing, bounds messages and output. A
    // travel added to the table appears in all of them, but checkBounds must also be told which
    // limits apply.
    double TravelRecord::*member;
    const char* field; // the record field, for the JSON output
};
// The order here is the order of the lines in the text output and the order in which options are
// parsed.
constexpr TravelOption kTravelOptions[] = {
    {"--actuation", &TravelRecord::normalPress, "normalPress"},
    {"--release", &TravelRecord::normalRelease, "normalRelease"},
    {"--rt-first", &TravelRecord::rtFirstTouch, "rtFirstTouch"},
    {"--rt-press", &TravelRecord::rtPress, "rtPress"},
    {"--rt-release", &TravelRecord::rtRelease, "rtRelease"},
    {"--dead-top", &TravelRecord::pressDeadStroke, "pressDeadStroke"},
    {"--dead-bottom", &TravelRecord::releaseDeadStroke, "releaseDeadStroke"},
};
// The position is the value stored in the record: single is 0 and rt is 1. parseChange and
// modeName both rely on that, so the order must not change.
constexpr const char* kModeNames[] = {"single", "rt"};
// Indexed by the record's calibrate value, so status 1 prints as "1 (calibrated)".
constexpr const char* kCalibrationNames[] = {"uncalibrated", "calibrated", "newly calibrated"};
constexpr int kMaxAxis = 0xFF;

// A mode without a name is shown as its number, so an unexpected value from the keyboard is
// neither hidden nor used as an index out of range.
QString modeName(int mode) {
    return mode >= 0 && mode < int(std::size(kModeNames)) ? QLatin1String(kModeNames[mode])
                                                          : QString::number(mode);
}

QString calibrationText(int status) {
    if (status >= 0 && status < int(std::size(kCalibrationNames)))
        return QStringLiteral("%1 (%2)").arg(status).arg(QLatin1String(kCalibrationNames[status]));
    return QString::number(status);
}

QJsonObject recordJson(int row, int col, const TravelRecord& record) {
    QJsonObject json{{"row", row},
                     {"col", col},
                     {"mode", record.mode},
                     {"axis", record.axis},
                     {"calibrate", record.calibrate},
                     {"axisV2Id", record.axisV2Id},
                     {"axisRangeMax", record.axisRangeMax},
                     {"axisCoefficient", record.axisCoefficient}};
    // Travels go into the JSON as plain numbers under their record field names, without the
    // rounding or unit of the text output.
    for (const auto& travel : kTravelOptions)
        json.insert(QLatin1String(travel.field), record.*travel.member);
    return json;
}

// Shared by perf get and perf set, so a changed key is shown in the same form as one that was only
// read.
void printRecord(CliOutput& out, int row, int col, const TravelRecord& record) {
    if (out.json()) {
        out.json(recordJson(row, col, record));
        return;
    }
    const auto line = [&out](const QString& label, const QString& value) {
        out.line(QStringLiteral("%1 %2").arg(label, -12).arg(value));
    };
    line(QStringLiteral("key"), formatPosition(row, col));
    line(QStringLiteral("mode"), modeName(record.mode));
    // Adding 2 to the option skips its dashes: "--dead-top" is labelled "dead-top".
    for (const auto& travel : kTravelOptions)
        line(QLatin1String(travel.option + 2),
             formatMillimetres(record.*travel.member) + QStringLiteral(" mm"));
    line(QStringLiteral("axis"), QString::number(record.axis));
    line(QStringLiteral("calibration"), calibrationText(record.calibrate));
    line(QStringLiteral("switch id"), QString::number(record.axisV2Id));
    line(QStringLiteral("full travel"), QStringLiteral("%1 um").arg(record.axisRangeMax));
    line(QStringLiteral("coefficient"), QString::number(record.axisCoefficient));
}

QCoro::Task<int> perfGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const KeyPosition key = parsePosition(args.at(0));
    co_await ctx.session.connect();

    PerformanceStore travels(ctx.session.sdk());
    const TravelRecord record = co_await travels.readTravel(key.row, key.col);
    printRecord(ctx.out, key.row, key.col, record);
    co_return kExitOk;
}

// Collects only what was given on the command line. Fields left out stay unset in the change,
// which is how perf set keeps their values.
TravelChange parseChange(const CommandArgs& args) {
    TravelChange change;
    if (const auto mode = args.value("--mode")) {
        for (int i = 0; i < int(std::size(kModeNames)); ++i)
            if (*mode == QLatin1String(kModeNames[i]))
                change.mode = i;
        // Tests whether a mode was found and not its value, since single is index 0. Names must
        // match exactly, including case.
        if (!change.mode)
            throw UsageError("--mode: unknown mode \"" + mode->toStdString() +
                             "\"; use single or rt");
    }
    for (const auto& travel : kTravelOptions)
        if (const auto value = args.value(travel.option))
            change.travels.emplace_back(travel.member,
                                        parseMillimetres(*value, QLatin1String(travel.option)));
    if (const auto axis = args.value("--axis"))
        change.axis = parseInteger(*axis, QStringLiteral("--axis"), 0, kMaxAxis);
    // Without this check a bare "perf set ROW-COL" would connect and run a change that alters
    // nothing.
    if (change.empty())
        throw UsageError("nothing to change: give at least one of --mode, --actuation, "
                         "--release, --rt-first, --rt-press, --rt-release, --dead-top, "
                         "--dead-bottom, --axis");
    return change;
}

// The editor's bounds of one travel field; none for a field the editor does not offer.
struct FieldBounds {
    double lower = 0;
    double upper = 0;
    QString lowerWhy; // what each bound comes from
    QString upperWhy;
};

// These four share an upper bound taken from the key's switch. normalRelease is not among them, so
// a change of --release alone needs neither the precision nor the switch library.
bool isTriggerTravel(double TravelRecord::*member) {
    return member == &TravelRecord::normalPress || member == &TravelRecord::rtFirstTouch ||
           member == &TravelRecord::rtPress || member == &TravelRecord::rtRelease;
}

// Where the upper bound of the trigger travels of `key` comes from, in words.
QString upperBoundReason(const SwitchLibrary& library, const TravelRecord& key,
                         const std::optional<QString>& unnamed) {
    // A known switch that names no full travel gets its own wording, because the upper bound then
    // comes from elsewhere than that switch.
    if (const OfferedSwitch* sw = library.atIndex(key.axis)) {
        if (sw->driveRangeMm() > 0)
            return QStringLiteral("the full travel of the key's switch %1").arg(sw->name);
        return QStringLiteral("the key's switch %1 names no full travel").arg(sw->name);
    }
    if (unnamed)
        return QStringLiteral("the key's switch is unknown: %1").arg(*unnamed);
    return QStringLiteral("the key's switch is unknown");
}

// Refuses a travel the editor would not accept, naming the bounds and where they come from.
void checkBounds(const TravelChange& change, const TravelRecord& key, double precision,
                 const SwitchLibrary& library, const std::optional<QString>& unnamed) {
    // Checks only the travels being changed; values already on the key are not judged. The first
    // one out of bounds ends the command.
    for (const auto& [member, value] : change.travels) {
        FieldBounds bounds;
        if (member == &TravelRecord::pressDeadStroke ||
            member == &TravelRecord::releaseDeadStroke) {
            // Dead zones have fixed bounds, so they can be checked even when the precision was not
            // read and is still 0.
            bounds = {0, kDeadZoneUpperBound, QStringLiteral("no dead zone"),
                      QStringLiteral("dead zones end at 1 mm")};
        } else if (isTriggerTravel(member)) {
            // Actuation starts at a fixed smallest travel, while the three rapid travels start at
            // a bound derived from the precision the keyboard reported.
            const bool actuation = member == &TravelRecord::normalPress;
            bounds.lower = actuation ? kSmallestTravel : travelLowerBound(precision);
            bounds.lowerWhy = actuation ? QStringLiteral("the smallest travel")
                                        : QStringLiteral("the keyboard's travel precision");
            bounds.upper = travelUpperBound(library, {key});
            bounds.upperWhy = upperBoundReason(library, key, unnamed);
        } else {
            continue;
        }
        // The margin absorbs rounding in doubles: 0.1 + 0.2 comes out slightly above 0.3 and must
        // still count as equal to a bound of 0.3.
        if (value >= bounds.lower - 1e-9 && value <= bounds.upper + 1e-9)
            continue;
        // The change holds member pointers only, so the option the user typed is looked up again
        // for the message.
        const char* option = "";
        for (const auto& travel : kTravelOptions)
            if (travel.member == member)
                option = travel.option;
        // All texts go through one arg call, which fills the places in a single pass. In chained
        // calls, a switch name containing something like %1 would be taken for a place to fill.
        throw Error(ErrorKind::BadInput,
                    QStringLiteral("%1 %2 mm is outside %3-%4 mm (lower bound: %5; upper bound: "
                                   "%6)")
                        .arg(QLatin1String(option), formatMillimetres(value),
                             formatMillimetres(bounds.lower), formatMillimetres(bounds.upper),
                             bounds.lowerWhy, bounds.upperWhy)
                        .toStdString());
    }
}

bool changesTriggerTravel(const TravelChange& change) {
    for (const auto& [member, value] : change.travels)
        if (isTriggerTravel(member))
            return true;
    return false;
}

QCoro::Task<int> perfSet(CliContext& ctx) {
    // Takes the travel options from the table, so every option that parseChange looks up is also
    // accepted by CommandArgs.
    std::vector<const char*> options{"--mode", "--axis"};
    for (const auto& travel : kTravelOptions)
        options.push_back(travel.option);
    const CommandArgs args(ctx.args, options);
    args.requireCount(1, 1);
    const KeyPosition key = parsePosition(args.at(0));
    const TravelChange change = parseChange(args);
    CliWebService service = co_await connectWithWebService(ctx.session);

    PerformanceStore travels(ctx.session.sdk());
    // A working copy for the bounds check. It is not what gets written; changeTravel receives the
    // change itself.
    TravelRecord current = co_await travels.readTravel(key.row, key.col);
    // With --axis the limits must be those of the new switch: "--axis 3 --actuation 3.5" is
    // checked against the switch at index 3, not the one the key had before.
    if (change.axis)
        current.axis = *change.axis;
    std::optional<QString> unnamed;
    double precision = 0;
    // The precision and the switch library cost extra requests, so they are fetched only when a
    // trigger travel is to be checked. A change of mode, axis or dead zones skips them.
    if (changesTriggerTravel(change)) {
        precision = (co_await ctx.session.sdk().globalSettingController().getRtPrecision()).min;
        // A returned text says why the key's switch is unknown. It does not end the command; it
        // only explains the upper bound if a value is refused.
        unnamed = co_await findSwitchLibrary(travels, service);
    }
    // Must stay ahead of changeTravel, so that one bad value keeps the whole change from being
    // written.
    checkBounds(change, current, precision, travels.switches(), unnamed);
    const TravelRecord stored = co_await travels.changeTravel(key.row, key.col, change);
    printRecord(ctx.out, key.row, key.col, stored);
    co_return kExitOk;
}

} // namespace

// The commands connect once their arguments are checked (needsKeyboard false), so bad input is
// refused before anything reaches the keyboard.
void registerPerfCommands(CommandRegistry& registry) {
    registry.add({QStringLiteral("perf get"), QStringLiteral("ROW-COL"),
                  QStringLiteral("Show a key's travel settings (mm)."), false, perfGet});
    registry.add({QStringLiteral("perf set"),
                  QStringLiteral("ROW-COL [--mode single|rt] [--actuation MM] [--release MM]\n"
                                 "      [--rt-first MM] [--rt-press MM] [--rt-release MM] "
                                 "[--dead-top MM] [--dead-bottom MM] [--axis N]"),
                  QStringLiteral("Change a key's travel settings; the others keep their values."),
                  false, perfSet});
}

} // namespace vantrel::cli
