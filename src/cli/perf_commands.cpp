// perf get/set: one key's travel settings.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"

#include <QJsonObject>
#include <iterator>

namespace vantrel::cli {

namespace {

// The travels a user may change, by option; their labels in the text output are the option names
// without the dashes.
struct TravelOption {
    const char* option;
    double TravelRecord::*member;
    const char* field; // the record field, for the JSON output
};
constexpr TravelOption kTravelOptions[] = {
    {"--actuation", &TravelRecord::normalPress, "normalPress"},
    {"--release", &TravelRecord::normalRelease, "normalRelease"},
    {"--rt-first", &TravelRecord::rtFirstTouch, "rtFirstTouch"},
    {"--rt-press", &TravelRecord::rtPress, "rtPress"},
    {"--rt-release", &TravelRecord::rtRelease, "rtRelease"},
    {"--dead-top", &TravelRecord::pressDeadStroke, "pressDeadStroke"},
    {"--dead-bottom", &TravelRecord::releaseDeadStroke, "releaseDeadStroke"},
};
constexpr const char* kModeNames[] = {"single", "rt"};
constexpr const char* kCalibrationNames[] = {"uncalibrated", "calibrated", "newly calibrated"};
constexpr int kMaxAxis = 0xFF;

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
    for (const auto& travel : kTravelOptions)
        json.insert(QLatin1String(travel.field), record.*travel.member);
    return json;
}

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

    const TravelRecord record =
        co_await ctx.session.sdk().performanceController().getPerformance(key.row, key.col);
    printRecord(ctx.out, key.row, key.col, record);
    co_return kExitOk;
}

// The fields a `perf set` changes; the rest keep the key's current values.
struct TravelChange {
    std::optional<int> mode;
    std::vector<std::pair<double TravelRecord::*, double>> travels;
    std::optional<int> axis;

    void applyTo(TravelRecord& record) const {
        if (mode)
            record.mode = *mode;
        for (const auto& [member, value] : travels)
            record.*member = value;
        if (axis)
            record.axis = *axis;
    }
};

TravelChange parseChange(const CommandArgs& args) {
    TravelChange change;
    if (const auto mode = args.value("--mode")) {
        for (int i = 0; i < int(std::size(kModeNames)); ++i)
            if (*mode == QLatin1String(kModeNames[i]))
                change.mode = i;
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
    if (!change.mode && change.travels.empty() && !change.axis)
        throw UsageError("nothing to change: give at least one of --mode, --actuation, "
                         "--release, --rt-first, --rt-press, --rt-release, --dead-top, "
                         "--dead-bottom, --axis");
    return change;
}

QCoro::Task<int> perfSet(CliContext& ctx) {
    std::vector<const char*> options{"--mode", "--axis"};
    for (const auto& travel : kTravelOptions)
        options.push_back(travel.option);
    const CommandArgs args(ctx.args, options);
    args.requireCount(1, 1);
    const KeyPosition key = parsePosition(args.at(0));
    const TravelChange change = parseChange(args);
    co_await ctx.session.connect();

    // The keyboard takes whole records only: read, change the given fields, write back.
    auto& sdk = ctx.session.sdk();
    TravelRecord record = co_await sdk.performanceController().getPerformance(key.row, key.col);
    change.applyTo(record);
    const TravelRecord stored =
        co_await sdk.performanceController().setPerformance(key.row, key.col, record);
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
