// lighting …: the base record (on/off, effect, brightness, speed, direction, palette entry),
// palette, colour correction and per-LED colours of each lighting area.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/enum_names.h"
#include "features/lighting/lighting_store.h"
#include "protocol/enums.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace vantrel::cli {

namespace {

constexpr int kMaxLevel = 100; // brightness, speed and colour correction, as the editor offers
// Upper bound of --mode, which is taken as a plain number; effects have no names here.
constexpr int kMaxMode = 255;
// Entries count from 0, so with eight colours the highest one is 7.
constexpr int kMaxPaletteEntry = static_cast<int>(kPaletteSize) - 1;

// The area a command works on when --area is not given.
constexpr auto kMainArea = enums::LightingArea::Keyboard;

// Options that take no value are taken out before the rest is parsed; each may appear once.
struct Flags {
    // The arguments that are not flags, in the order they were typed, ready for CommandArgs.
    QStringList rest;
    // The flags that were found, each at most once.
    QStringList given;
    bool has(const char* flag) const { return given.contains(QLatin1String(flag)); }
};

// Has to run before CommandArgs, whose options each take a value. "--on --mode 3" splits into
// given "--on" and rest "--mode 3". A word counts as a flag by exact, case-sensitive match,
// wherever it stands in the line.
Flags takeFlags(const QStringList& args, std::initializer_list<const char*> flags) {
    Flags result;
    for (const QString& arg : args) {
        const bool isFlag = std::any_of(flags.begin(), flags.end(), [&](const char* flag) {
            return arg == QLatin1String(flag);
        });
        if (!isFlag) {
            result.rest << arg;
            continue;
        }
        if (result.given.contains(arg))
            refuse(QStringLiteral("option %1 is given twice").arg(arg));
        result.given << arg;
    }
    return result;
}

// Names match in any letter case. The list in the error message is built from the enum table, so a
// new area shows up there without a change here.
enums::LightingArea parseArea(const std::optional<QString>& text) {
    if (!text)
        return kMainArea;
    if (auto area = memberNamed<enums::LightingArea>(*text))
        return *area;
    // refuse() does not return, which is why no value follows it.
    refuse(QStringLiteral("unknown lighting area \"%1\"; use one of %2")
               .arg(*text, memberNames<enums::LightingArea>().join(QStringLiteral(", "))));
}

// Connects and selects `area` of the keyboard's lighting before a command reads or writes it; an
// area the keyboard does not have is refused before anything is written.
QCoro::Task<std::unique_ptr<LightingStore>> connectToArea(CliContext& ctx,
                                                          enums::LightingArea area) {
    // Each step needs the one before: the SDK is used once the session is connected, and
    // selectArea() can judge the area only after readHardware() has told which areas exist. The
    // caller owns the returned store, and the reads and writes it makes afterwards apply to the
    // selected area.
    co_await ctx.session.connect();
    auto lighting = std::make_unique<LightingStore>(ctx.session.sdk());
    co_await lighting->readHardware();
    lighting->selectArea(area);
    co_return lighting;
}

// Palette and per-LED output both go through here, so a colour is written the same way in each.
QString colorText(int r, int g, int b) {
    return formatColor(ShellColor{r, g, b});
}

// ---- base record

QJsonObject baseJson(const LightingBase& base, LampKind lamp) {
    // Area and direction are optional. When one is missing its key stays, with a JSON null, where
    // the text form prints "-".
    return QJsonObject{
        {"area", base.area ? QJsonValue(memberName(*base.area)) : QJsonValue()},
        {"lamp", memberName(lamp)},
        {"open", memberName(base.open)},
        {"mode", base.mode},
        {"luminance", base.luminance},
        {"speed", base.speed},
        {"direction", base.direction ? QJsonValue(memberName(*base.direction)) : QJsonValue()},
        {"selectStaticColor", base.selectStaticColor},
    };
}

// Shared by get and set, so both report in the same format. The lamp kind is passed in separately
// because the base record does not hold it.
void printBase(CliOutput& out, const LightingBase& base, LampKind lamp) {
    if (out.json()) {
        out.json(baseJson(base, lamp));
        return;
    }
    const bool doubleLit = lamp == LampKind::DoubleLighting;
    out.line(QStringLiteral("Area:        %1%2")
                 .arg(base.area ? memberName(*base.area) : QStringLiteral("-"),
                      doubleLit ? QStringLiteral(" (upper and lower light)") : QString()));
    out.line(QStringLiteral("State:       %1").arg(memberName(base.open)));
    out.line(QStringLiteral("Effect:      %1").arg(base.mode));
    out.line(QStringLiteral("Brightness:  %1").arg(base.luminance));
    out.line(QStringLiteral("Speed:       %1").arg(base.speed));
    out.line(
        QStringLiteral("Direction:   %1")
            .arg(base.direction ? memberName(*base.direction).toLower() : QStringLiteral("-")));
    // Entry 0 is marked as multicolour, so 0 prints as "0 (multicolour)" and 3 as plain "3".
    out.line(QStringLiteral("Colour:      %1%2")
                 .arg(base.selectStaticColor)
                 .arg(base.selectStaticColor == 0 ? QStringLiteral(" (multicolour)") : QString()));
}

QCoro::Task<int> lightingGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    args.requireCount(0, 0);
    const enums::LightingArea area = parseArea(args.value("--area"));
    const auto lighting = co_await connectToArea(ctx, area);
    printBase(ctx.out, co_await lighting->readBase(), lighting->state().lamp);
    co_return kExitOk;
}

// A field is filled only when its option was given; those left empty mean "keep as it is".
// Everything is checked here without the keyboard, so one bad option stops the whole change before
// any of it is sent.
LightingBaseChange parseBaseChanges(const Flags& flags, const CommandArgs& args) {
    LightingBaseChange changes;
    // Counts how many ways of setting the state were used. "--on --state Close" gives 2 and is
    // refused instead of letting one silently win; a repeated --on was already refused by
    // takeFlags().
    const int switches =
        int(flags.has("--on")) + int(flags.has("--off")) + int(args.has("--state"));
    if (switches > 1)
        refuse(QStringLiteral("give only one of --on, --off and --state"));
    if (flags.has("--on"))
        changes.open = enums::LightingSwitch::Open;
    if (flags.has("--off"))
        changes.open = enums::LightingSwitch::Close;
    // --on and --off are short for Open and Close; the one-sided states can be reached only
    // through --state.
    if (auto state = args.value("--state")) {
        // memberNamed() gives an empty optional for an unknown word. It has to be refused right
        // here, since an empty field would otherwise pass for "no change".
        changes.open = memberNamed<enums::LightingSwitch>(*state);
        if (!changes.open)
            refuse(
                QStringLiteral("--state: unknown state \"%1\"; use one of %2")
                    .arg(*state, memberNames<enums::LightingSwitch>().join(QStringLiteral(", "))));
    }
    // The test is whether the option was given, not its value, so "--mode 0" is a real change to
    // mode 0. The same goes for the other numbers below.
    if (auto mode = args.value("--mode"))
        changes.mode = parseInteger(*mode, QStringLiteral("--mode"), 0, kMaxMode);
    if (auto brightness = args.value("--brightness"))
        changes.luminance = parseInteger(*brightness, QStringLiteral("--brightness"), 0, kMaxLevel);
    if (auto speed = args.value("--speed"))
        changes.speed = parseInteger(*speed, QStringLiteral("--speed"), 0, kMaxLevel);
    if (auto direction = args.value("--direction")) {
        changes.direction = memberNamed<enums::LightingDirection>(*direction);
        if (!changes.direction)
            refuse(QStringLiteral("--direction: unknown direction \"%1\"; use forward or backward")
                       .arg(*direction));
    }
    // 0 is allowed and selects multicolour; the other entries run up to kMaxPaletteEntry.
    if (auto color = args.value("--color"))
        changes.selectStaticColor =
            parseInteger(*color, QStringLiteral("--color"), 0, kMaxPaletteEntry);
    // Reached with no options at all or with --area alone, which only says where to change
    // something. Refusing here saves connecting for nothing.
    if (!changes.any())
        refuse(QStringLiteral("nothing to change; give --on, --off, --state, --mode, --brightness, "
                              "--speed, --direction or --color"));
    return changes;
}

QCoro::Task<int> lightingSet(CliContext& ctx) {
    // Takes out --on and --off first; otherwise CommandArgs would meet them as options without a
    // value.
    const Flags flags = takeFlags(ctx.args, {"--on", "--off"});
    const CommandArgs args(flags.rest, {"--area", "--state", "--mode", "--brightness", "--speed",
                                        "--direction", "--color"});
    // Loose words are refused, so "lighting set on" is an error and not a change that goes
    // unnoticed.
    args.requireCount(0, 0);
    const enums::LightingArea area = parseArea(args.value("--area"));
    const LightingBaseChange changes = parseBaseChanges(flags, args);
    const auto lighting = co_await connectToArea(ctx, area);
    // Prints the record that changeBase() returns, which also covers the fields the user did not
    // name.
    printBase(ctx.out, co_await lighting->changeBase(changes), lighting->state().lamp);
    co_return kExitOk;
}

// ---- palette

void printPalette(CliOutput& out, enums::LightingArea area, const LightingPalette& palette) {
    // Both output forms are filled in one loop, so they hold the same colours in the same order.
    QJsonArray colors;
    QStringList lines;
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const PaletteColor& c = palette.staticColors[i];
        colors.append(colorText(c.R, c.G, c.B));
        lines << QStringLiteral("%1: %2").arg(i).arg(colorText(c.R, c.G, c.B));
    }
    if (out.json()) {
        out.json(QJsonObject{{"area", memberName(area)}, {"staticColors", colors}});
        return;
    }
    for (const QString& line : lines)
        out.line(line);
}

QCoro::Task<int> paletteGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    args.requireCount(0, 0);
    const enums::LightingArea area = parseArea(args.value("--area"));
    const auto lighting = co_await connectToArea(ctx, area);
    printPalette(ctx.out, area, co_await lighting->readPalette());
    co_return kExitOk;
}

QCoro::Task<int> paletteSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    // The palette is written as a whole, so a partial list is refused: seven colours give "exactly
    // 8 colours ... not 7". The check also guarantees that args.at(i) below has an argument for
    // every entry.
    if (args.count() != int(kPaletteSize))
        refuse(QStringLiteral("the palette takes exactly %1 colours (RRGGBB), not %2")
                   .arg(kPaletteSize)
                   .arg(args.count()));
    const enums::LightingArea area = parseArea(args.value("--area"));
    LightingPalette palette;
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const ShellColor color = parseColor(args.at(int(i)));
        // The command line gives only red, green and blue; the fourth field is written as 0.
        palette.staticColors[i] = {color.R, color.G, color.B, 0};
    }
    // All colours are parsed by now, so a typing error in the last one is found before the
    // keyboard is contacted.
    const auto lighting = co_await connectToArea(ctx, area);
    printPalette(ctx.out, area, co_await lighting->writePalette(palette));
    co_return kExitOk;
}

// ---- colour correction

void printCorrection(CliOutput& out, enums::LightingArea area, const ColorCorrection& c) {
    // result() takes both forms and picks one itself, so no json() test is needed here.
    out.result(
        QJsonObject{{"area", memberName(area)}, {"R", c.R}, {"G", c.G}, {"B", c.B}},
        QStringLiteral("%1: R %2  G %3  B %4").arg(memberName(area)).arg(c.R).arg(c.G).arg(c.B));
}

QCoro::Task<int> correctionGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    args.requireCount(0, 0);
    const enums::LightingArea area = parseArea(args.value("--area"));
    const auto lighting = co_await connectToArea(ctx, area);
    printCorrection(ctx.out, area, co_await lighting->readCorrection());
    co_return kExitOk;
}

QCoro::Task<int> correctionSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    args.requireCount(3, 3);
    const enums::LightingArea area = parseArea(args.value("--area"));
    // Braces evaluate their items from left to right, so the numbers are checked as R, G, B and
    // the first bad one is reported: "120 200 50" is refused for R, being above 100.
    const ColorCorrection correction{parseInteger(args.at(0), QStringLiteral("R"), 0, kMaxLevel),
                                     parseInteger(args.at(1), QStringLiteral("G"), 0, kMaxLevel),
                                     parseInteger(args.at(2), QStringLiteral("B"), 0, kMaxLevel)};
    const auto lighting = co_await connectToArea(ctx, area);
    printCorrection(ctx.out, area, co_await lighting->writeCorrection(correction));
    co_return kExitOk;
}

// ---- per-LED colours

// "ROW-COL=RRGGBB". Positions run over the area's own grid (a decorative strip may be 40 LEDs
// wide), so they are checked against its shape once the keyboard has told it.
LedAssignment parseAssignment(const QString& text) {
    // Static, so the pattern is built once and shared by all assignments. At most three digits per
    // number means toInt() cannot overflow. The colour part accepts any count of hex digits and
    // leaves the length to parseColor().
    static const QRegularExpression syntax(
        QStringLiteral("^([0-9]{1,3})-([0-9]{1,3})=(#?[0-9a-fA-F]+)$"));
    const auto match = syntax.match(text);
    if (!match.hasMatch())
        refuse(QStringLiteral("\"%1\" is not ROW-COL=RRGGBB (e.g. 2-5=FF8000)").arg(text));
    const ShellColor color = parseColor(match.captured(3));
    // "2-5=FF8000" becomes row 2, column 5, red 255, green 128, blue 0.
    return {match.captured(1).toInt(), match.captured(2).toInt(), color.R, color.G, color.B};
}

void printGrid(CliOutput& out, enums::LightingArea area, const LedGrid& grid) {
    const int rows = int(grid.size());
    // The width is taken from the first row, and the test keeps an empty grid from being indexed;
    // it is reported as 0 x 0. The loops below use each row's own length, so they stay in range
    // even if rows differ.
    const int cols = grid.empty() ? 0 : int(grid[0].size());
    QJsonArray custom;
    QStringList lines;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < int(grid[std::size_t(r)].size()); ++c) {
            const LedColor& led = grid[std::size_t(r)][std::size_t(c)];
            // LEDs that follow the effect are left out of both forms; the reader knows the full
            // shape from rows and cols.
            if (!led.isCustom)
                continue;
            const QString position = formatPosition(r, c);
            const QString color = colorText(led.R, led.G, led.B);
            custom.append(QJsonObject{{"position", position}, {"color", color}});
            lines << QStringLiteral("  %1  %2").arg(position, -6).arg(color);
        }
    if (out.json()) {
        out.json(QJsonObject{
            {"area", memberName(area)}, {"rows", rows}, {"cols", cols}, {"custom", custom}});
        return;
    }
    // The header line is printed even when no LED has its own colour, with a count of 0.
    out.line(QStringLiteral("%1: %2 x %3 LEDs, %4 with their own colour")
                 .arg(memberName(area))
                 .arg(rows)
                 .arg(cols)
                 .arg(custom.size()));
    for (const QString& line : lines)
        out.line(line);
}

QCoro::Task<int> customGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    args.requireCount(0, 0);
    const enums::LightingArea area = parseArea(args.value("--area"));
    const auto lighting = co_await connectToArea(ctx, area);
    printGrid(ctx.out, area, co_await lighting->readCustomColors());
    co_return kExitOk;
}

// Works in one of two ways: colour the LEDs named, or clear them all. Mixing the two or giving
// neither is refused before the keyboard is contacted.
QCoro::Task<int> customSet(CliContext& ctx) {
    const Flags flags = takeFlags(ctx.args, {"--clear"});
    const CommandArgs args(flags.rest, {"--area"});
    const enums::LightingArea area = parseArea(args.value("--area"));
    LedColorChange change;
    // With no assignments beside it, this returns every LED to the effect.
    change.clearOthers = flags.has("--clear");
    if (change.clearOthers && args.count() > 0)
        refuse(QStringLiteral("--clear takes no LED colours"));
    if (!change.clearOthers && args.count() == 0)
        refuse(QStringLiteral("give ROW-COL=RRGGBB for each LED to colour, or --clear"));
    // Assignments are passed on in the order typed, with no check here for an LED named twice.
    for (int i = 0; i < args.count(); ++i)
        change.assignments.push_back(parseAssignment(args.at(i)));

    const auto lighting = co_await connectToArea(ctx, area);
    // Prints the grid that changeCustomColors() returns, so LEDs coloured by earlier commands are
    // listed too.
    printGrid(ctx.out, area, co_await lighting->changeCustomColors(change));
    co_return kExitOk;
}

} // namespace

// The commands connect once their arguments are checked (needsKeyboard false), so bad input is
// refused before anything reaches the keyboard; what depends on the keyboard's lighting areas
// is checked after reading them and before writing anything.
void registerLightingCommands(CommandRegistry& registry) {
    // Gives every lighting command the same needsKeyboard value, false, so a handler added here
    // has to connect by itself, as the others do through connectToArea(). Names and synopses are
    // read as Latin-1 and only summaries as UTF-8, so text beyond plain ASCII belongs in the
    // summary.
    const auto add = [&registry](const char* name, const char* synopsis, const char* summary,
                                 CommandHandler run) {
        registry.add({QLatin1String(name), QLatin1String(synopsis), QString::fromUtf8(summary),
                      false, std::move(run)});
    };
    add("lighting get", "[--area NAME]",
        "Show an area's lighting: state, effect, brightness, speed, direction, colour.",
        lightingGet);
    // The state and direction words are written out by hand here, while parsing takes them from
    // the enum tables, so a new member has to be added to this text as well.
    add("lighting set",
        "[--area NAME] [--on|--off|--state Close|OpenDown|OpenUp|Open] [--mode N] "
        "[--brightness N] [--speed N] [--direction forward|backward] [--color N]",
        "Change an area's lighting; what is not given stays as it is.", lightingSet);
    add("lighting palette get", "[--area NAME]", "Show an area's eight palette colours.",
        paletteGet);
    // The count of eight is fixed text too and has to follow kPaletteSize.
    add("lighting palette set", "[--area NAME] RRGGBB x8", "Set an area's eight palette colours.",
        paletteSet);
    add("lighting correction get", "[--area NAME]", "Show an area's colour correction.",
        correctionGet);
    add("lighting correction set", "[--area NAME] R G B",
        "Set an area's colour correction, each 0-100.", correctionSet);
    add("lighting custom get", "[--area NAME]", "Show the LEDs that have their own colour.",
        customGet);
    add("lighting custom set", "[--area NAME] ROW-COL=RRGGBB ... | --clear",
        "Give LEDs their own colour, or let every LED follow the effect again.", customSet);
}

} // namespace vantrel::cli
