// lighting …: the base record (on/off, effect, brightness, speed, direction, palette entry),
// palette, colour correction and per-LED colours of each lighting area.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/enum_names.h"
#include "protocol/enums.h"
#include "protocol/lighting_protocol.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::cli {

namespace {

namespace lp = lightingProtocol;

constexpr int kMaxLevel = 100; // brightness, speed and colour correction, as the editor offers
constexpr int kMaxMode = 255;
constexpr int kMaxPaletteEntry = static_cast<int>(kPaletteSize) - 1;
constexpr auto kMainArea = enums::LightingArea::Keyboard;

// Options that take no value are taken out before the rest is parsed; each may appear once.
struct Flags {
    QStringList rest;
    QStringList given;
    bool has(const char* flag) const { return given.contains(QLatin1String(flag)); }
};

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

enums::LightingArea parseArea(const std::optional<QString>& text) {
    if (!text)
        return kMainArea;
    if (auto area = memberNamed<enums::LightingArea>(*text))
        return *area;
    refuse(QStringLiteral("unknown lighting area \"%1\"; use one of %2")
               .arg(*text, memberNames<enums::LightingArea>().join(QStringLiteral(", "))));
}

// What the keyboard reports about its lighting: its areas and whether the main area is
// double-lit.
struct LightingHardware {
    LightingAreas areas;
    bool doubleLit = false;
};

QCoro::Task<LightingHardware> readHardware(DeviceSdk& sdk) {
    LightingHardware hardware;
    hardware.areas = co_await sdk.globalSettingController().getLightingArea();
    hardware.doubleLit = co_await sdk.globalSettingController().getDoubleLighting() != 0;
    co_return hardware;
}

QString areaNameOf(int index) {
    return nameOrNumber<enums::LightingArea>(index);
}

// The keyboard's entry for `area`; an area it does not have is refused before anything is
// written.
LightingAreaInfo requireArea(const LightingHardware& hardware, enums::LightingArea area) {
    const int index = valueOf(area);
    QStringList present;
    for (const auto& info : hardware.areas.areas) {
        if (info.index == index)
            return info;
        present << areaNameOf(info.index);
    }
    if (present.isEmpty())
        refuse(QStringLiteral("this keyboard reports no lighting areas"));
    refuse(QStringLiteral("this keyboard has no lighting area %1 (it has %2)")
               .arg(memberName(area), present.join(QStringLiteral(", "))));
}

LampKind lampFor(const LightingHardware& hardware, enums::LightingArea area) {
    return area == kMainArea && hardware.doubleLit ? LampKind::DoubleLighting
                                                   : LampKind::SingleLighting;
}

// A lighting area as the connected keyboard reports it, with the lights it sits in.
struct KeyboardArea {
    LightingHardware hardware;
    LightingAreaInfo info;
};

// Connects and makes sure the keyboard has `area` before a command reads or writes it.
QCoro::Task<KeyboardArea> connectToArea(CliContext& ctx, enums::LightingArea area) {
    co_await ctx.session.connect();
    KeyboardArea result;
    result.hardware = co_await readHardware(ctx.session.sdk());
    result.info = requireArea(result.hardware, area);
    co_return result;
}

// The per-LED grid's shape: the main area is always read as 6 x 21.
GridShape shapeOf(const LightingAreaInfo& info, enums::LightingArea area) {
    if (area == kMainArea)
        return {kMainLightingRows, kMainLightingCols};
    return {info.rows, info.cols};
}

QString colorText(int r, int g, int b) {
    return formatColor(ShellColor{r, g, b});
}

// ---- base record

QJsonObject baseJson(const LightingBase& base, LampKind lamp) {
    return QJsonObject{
        {"area", memberName(base.area)},
        {"lamp", memberName(lamp)},
        {"open", memberName(base.open)},
        {"mode", base.mode},
        {"luminance", base.luminance},
        {"speed", base.speed},
        {"direction", base.direction ? QJsonValue(memberName(*base.direction)) : QJsonValue()},
        {"selectStaticColor", base.selectStaticColor},
    };
}

void printBase(CliOutput& out, const LightingBase& base, LampKind lamp) {
    if (out.json()) {
        out.json(baseJson(base, lamp));
        return;
    }
    const bool doubleLit = lamp == LampKind::DoubleLighting;
    out.line(QStringLiteral("Area:        %1%2")
                 .arg(memberName(base.area),
                      doubleLit ? QStringLiteral(" (upper and lower light)") : QString()));
    out.line(QStringLiteral("State:       %1").arg(memberName(base.open)));
    out.line(QStringLiteral("Effect:      %1").arg(base.mode));
    out.line(QStringLiteral("Brightness:  %1").arg(base.luminance));
    out.line(QStringLiteral("Speed:       %1").arg(base.speed));
    out.line(
        QStringLiteral("Direction:   %1")
            .arg(base.direction ? memberName(*base.direction).toLower() : QStringLiteral("-")));
    out.line(QStringLiteral("Colour:      %1%2")
                 .arg(base.selectStaticColor)
                 .arg(base.selectStaticColor == 0 ? QStringLiteral(" (multicolour)") : QString()));
}

QCoro::Task<int> lightingGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    args.requireCount(0, 0);
    const enums::LightingArea area = parseArea(args.value("--area"));
    const KeyboardArea target = co_await connectToArea(ctx, area);
    DeviceSdk& sdk = ctx.session.sdk();
    const LampKind lamp = lampFor(target.hardware, area);
    printBase(ctx.out, co_await sdk.lightingController().getLightingBase(area, lamp), lamp);
    co_return kExitOk;
}

// The changes `lighting set` was asked for; unset fields stay as the keyboard has them.
struct BaseChanges {
    std::optional<enums::LightingSwitch> open;
    std::optional<int> mode;
    std::optional<int> luminance;
    std::optional<int> speed;
    std::optional<enums::LightingDirection> direction;
    std::optional<int> selectStaticColor;

    bool any() const {
        return open || mode || luminance || speed || direction || selectStaticColor;
    }
    void applyTo(LightingBase& base) const {
        base.open = open.value_or(base.open);
        base.mode = mode.value_or(base.mode);
        base.luminance = luminance.value_or(base.luminance);
        base.speed = speed.value_or(base.speed);
        if (direction)
            base.direction = direction;
        base.selectStaticColor = selectStaticColor.value_or(base.selectStaticColor);
    }
};

BaseChanges parseBaseChanges(const Flags& flags, const CommandArgs& args) {
    BaseChanges changes;
    const int switches =
        int(flags.has("--on")) + int(flags.has("--off")) + int(args.has("--state"));
    if (switches > 1)
        refuse(QStringLiteral("give only one of --on, --off and --state"));
    if (flags.has("--on"))
        changes.open = enums::LightingSwitch::Open;
    if (flags.has("--off"))
        changes.open = enums::LightingSwitch::Close;
    if (auto state = args.value("--state")) {
        changes.open = memberNamed<enums::LightingSwitch>(*state);
        if (!changes.open)
            refuse(
                QStringLiteral("--state: unknown state \"%1\"; use one of %2")
                    .arg(*state, memberNames<enums::LightingSwitch>().join(QStringLiteral(", "))));
    }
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
    if (auto color = args.value("--color"))
        changes.selectStaticColor =
            parseInteger(*color, QStringLiteral("--color"), 0, kMaxPaletteEntry);
    if (!changes.any())
        refuse(QStringLiteral("nothing to change; give --on, --off, --state, --mode, --brightness, "
                              "--speed, --direction or --color"));
    return changes;
}

QCoro::Task<int> lightingSet(CliContext& ctx) {
    const Flags flags = takeFlags(ctx.args, {"--on", "--off"});
    const CommandArgs args(flags.rest, {"--area", "--state", "--mode", "--brightness", "--speed",
                                        "--direction", "--color"});
    args.requireCount(0, 0);
    const enums::LightingArea area = parseArea(args.value("--area"));
    const BaseChanges changes = parseBaseChanges(flags, args);

    const KeyboardArea target = co_await connectToArea(ctx, area);
    const LightingAreaInfo& info = target.info;
    DeviceSdk& sdk = ctx.session.sdk();
    const LampKind lamp = lampFor(target.hardware, area);
    // What only the keyboard's hardware decides is checked before anything is written.
    if (changes.open && lamp == LampKind::SingleLighting &&
        *changes.open != enums::LightingSwitch::Open &&
        *changes.open != enums::LightingSwitch::Close)
        refuse(QStringLiteral("--state %1 needs separate upper and lower lights; %2 has one light "
                              "(use Open or Close)")
                   .arg(memberName(*changes.open), memberName(area)));
    if (changes.mode && info.count > 0 && *changes.mode >= info.count)
        refuse(QStringLiteral("--mode: %1 has %2 effects, numbered 0 to %3")
                   .arg(memberName(area))
                   .arg(info.count)
                   .arg(info.count - 1));

    LightingBase base = co_await sdk.lightingController().getLightingBase(area, lamp);
    changes.applyTo(base);
    printBase(ctx.out, co_await sdk.lightingController().setLightingBase(base, lamp), lamp);
    co_return kExitOk;
}

// ---- palette

void printPalette(CliOutput& out, enums::LightingArea area, const LightingPalette& palette) {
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
    co_await connectToArea(ctx, area);
    DeviceSdk& sdk = ctx.session.sdk();
    printPalette(ctx.out, area, co_await sdk.lightingController().getLightingPalette(area));
    co_return kExitOk;
}

QCoro::Task<int> paletteSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    if (args.count() != int(kPaletteSize))
        refuse(QStringLiteral("the palette takes exactly %1 colours (RRGGBB), not %2")
                   .arg(kPaletteSize)
                   .arg(args.count()));
    const enums::LightingArea area = parseArea(args.value("--area"));
    LightingPalette palette;
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const ShellColor color = parseColor(args.at(int(i)));
        palette.staticColors[i] = {color.R, color.G, color.B, 0};
    }
    co_await connectToArea(ctx, area);
    DeviceSdk& sdk = ctx.session.sdk();
    printPalette(ctx.out, area,
                 co_await sdk.lightingController().setLightingPalette(area, palette));
    co_return kExitOk;
}

// ---- colour correction

void printCorrection(CliOutput& out, enums::LightingArea area, const ColorCorrection& c) {
    out.result(
        QJsonObject{{"area", memberName(area)}, {"R", c.R}, {"G", c.G}, {"B", c.B}},
        QStringLiteral("%1: R %2  G %3  B %4").arg(memberName(area)).arg(c.R).arg(c.G).arg(c.B));
}

QCoro::Task<int> correctionGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    args.requireCount(0, 0);
    const enums::LightingArea area = parseArea(args.value("--area"));
    co_await connectToArea(ctx, area);
    DeviceSdk& sdk = ctx.session.sdk();
    printCorrection(ctx.out, area,
                    co_await sdk.lightingController().getLightingColorCorrection(area));
    co_return kExitOk;
}

QCoro::Task<int> correctionSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--area"});
    args.requireCount(3, 3);
    const enums::LightingArea area = parseArea(args.value("--area"));
    const ColorCorrection correction{parseInteger(args.at(0), QStringLiteral("R"), 0, kMaxLevel),
                                     parseInteger(args.at(1), QStringLiteral("G"), 0, kMaxLevel),
                                     parseInteger(args.at(2), QStringLiteral("B"), 0, kMaxLevel)};
    co_await connectToArea(ctx, area);
    DeviceSdk& sdk = ctx.session.sdk();
    printCorrection(ctx.out, area,
                    co_await sdk.lightingController().setLightingColorCorrection(area, correction));
    co_return kExitOk;
}

// ---- per-LED colours

struct LedAssignment {
    int row = 0;
    int col = 0;
    ShellColor color;
};

// "ROW-COL=RRGGBB". Positions run over the area's own grid (a decorative strip may be 40 LEDs
// wide), so they are checked against its shape once the keyboard has told it.
LedAssignment parseAssignment(const QString& text) {
    static const QRegularExpression syntax(
        QStringLiteral("^([0-9]{1,3})-([0-9]{1,3})=(#?[0-9a-fA-F]+)$"));
    const auto match = syntax.match(text);
    if (!match.hasMatch())
        refuse(QStringLiteral("\"%1\" is not ROW-COL=RRGGBB (e.g. 2-5=FF8000)").arg(text));
    return {match.captured(1).toInt(), match.captured(2).toInt(), parseColor(match.captured(3))};
}

QCoro::Task<LedGrid> readGrid(DeviceSdk& sdk, enums::LightingArea area, GridShape shape) {
    if (area == kMainArea)
        co_return co_await sdk.lightingController().getLightingCustom();
    co_return co_await sdk.lightingController().getDecorate1Custom(shape.rows, shape.cols, area);
}

void printGrid(CliOutput& out, enums::LightingArea area, const LedGrid& grid) {
    const int rows = int(grid.size());
    const int cols = grid.empty() ? 0 : int(grid[0].size());
    QJsonArray custom;
    QStringList lines;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < int(grid[std::size_t(r)].size()); ++c) {
            const LedColor& led = grid[std::size_t(r)][std::size_t(c)];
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
    const KeyboardArea target = co_await connectToArea(ctx, area);
    const LightingAreaInfo& info = target.info;
    DeviceSdk& sdk = ctx.session.sdk();
    printGrid(ctx.out, area, co_await readGrid(sdk, area, shapeOf(info, area)));
    co_return kExitOk;
}

QCoro::Task<int> customSet(CliContext& ctx) {
    const Flags flags = takeFlags(ctx.args, {"--clear"});
    const CommandArgs args(flags.rest, {"--area"});
    const enums::LightingArea area = parseArea(args.value("--area"));
    const bool clear = flags.has("--clear");
    if (clear && args.count() > 0)
        refuse(QStringLiteral("--clear takes no LED colours"));
    if (!clear && args.count() == 0)
        refuse(QStringLiteral("give ROW-COL=RRGGBB for each LED to colour, or --clear"));
    std::vector<LedAssignment> assignments;
    for (int i = 0; i < args.count(); ++i)
        assignments.push_back(parseAssignment(args.at(i)));

    const KeyboardArea target = co_await connectToArea(ctx, area);
    const LightingAreaInfo& info = target.info;
    DeviceSdk& sdk = ctx.session.sdk();
    const GridShape shape = shapeOf(info, area);
    for (const auto& a : assignments)
        if (a.row >= shape.rows || a.col >= shape.cols)
            refuse(QStringLiteral("LED %1 is outside %2, whose LEDs run from 0-0 to %3")
                       .arg(formatPosition(a.row, a.col), memberName(area),
                            formatPosition(shape.rows - 1, shape.cols - 1)));

    // The whole grid is written, so the LEDs not named keep what the keyboard has.
    LedGrid grid = co_await readGrid(sdk, area, shape);
    for (auto& row : grid)
        for (auto& led : row)
            if (clear)
                led.isCustom = false;
    for (const auto& a : assignments)
        grid[std::size_t(a.row)][std::size_t(a.col)] = {a.color.R, a.color.G, a.color.B, true};

    auto writes = area == kMainArea ? sdk.lightingController().setLightingCustom(area, grid)
                                    : sdk.lightingController().setDecorate1Custom(area, grid);
    // The program does not wait for page writes, but a command line run must not end before
    // they are done; the first failure is reported once all have ended.
    std::vector<std::vector<LedColor>> pages;
    std::exception_ptr failure;
    for (auto& write : writes) {
        try {
            pages.push_back(co_await write);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    printGrid(ctx.out, area, lp::gridFromPages(pages, shape.rows, shape.cols));
    co_return kExitOk;
}

} // namespace

// The commands connect once their arguments are checked (needsKeyboard false), so bad input is
// refused before anything reaches the keyboard; what depends on the keyboard's lighting areas
// is checked after reading them and before writing anything.
void registerLightingCommands(CommandRegistry& registry) {
    const auto add = [&registry](const char* name, const char* synopsis, const char* summary,
                                 CommandHandler run) {
        registry.add({QLatin1String(name), QLatin1String(synopsis), QString::fromUtf8(summary),
                      false, std::move(run)});
    };
    add("lighting get", "[--area NAME]",
        "Show an area's lighting: state, effect, brightness, speed, direction, colour.",
        lightingGet);
    add("lighting set",
        "[--area NAME] [--on|--off|--state Close|OpenDown|OpenUp|Open] [--mode N] "
        "[--brightness N] [--speed N] [--direction forward|backward] [--color N]",
        "Change an area's lighting; what is not given stays as it is.", lightingSet);
    add("lighting palette get", "[--area NAME]", "Show an area's eight palette colours.",
        paletteGet);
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
