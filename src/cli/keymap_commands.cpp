// keymap get/set/style/defaults: the key codes of every layer, the layout style and the factory
// defaults.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/enum_names.h"
#include "cli/progress_bar.h"
#include "protocol/enums.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

int layerOption(const CommandArgs& args) {
    const auto layer = args.value("--layer");
    return layer ? parseLayer(*layer) : 0;
}

QCoro::Task<int> keymapGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--layer"});
    args.requireCount(0, 0);
    const int layer = layerOption(args);
    co_await ctx.session.connect();

    std::vector<std::vector<int>> rows;
    for (int row = 0; row < kKeyGridRows; ++row)
        rows.push_back(
            (co_await ctx.session.sdk().keyController().getKeyLayout(layer, row)).keyboardLayout);
    if (ctx.out.json()) {
        ctx.out.json(QJsonObject{{"layer", layer}, {"keyboardLayout", gridJson(rows)}});
        co_return kExitOk;
    }
    ctx.out.line(QStringLiteral("Layer %1, key codes in hex (row: columns 0-20)").arg(layer));
    for (const QString& line : formatGrid(rows, true))
        ctx.out.line(line);
    co_return kExitOk;
}

QCoro::Task<int> keymapSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--layer"});
    args.requireCount(2, 2);
    const KeyPosition key = parsePosition(args.at(0));
    const int code = parseKeyCode(args.at(1));
    const int layer = layerOption(args);
    co_await ctx.session.connect();

    const KeyCodeRecord stored =
        co_await ctx.session.sdk().keyController().setKeyCode(layer, key.row, key.col, code);
    ctx.out.result(QJsonObject{{"layer", stored.layer},
                               {"row", stored.row},
                               {"col", stored.col},
                               {"keycode", stored.keycode}},
                   QStringLiteral("Key %1 on layer %2: %3 (%4)")
                       .arg(formatPosition(stored.row, stored.col))
                       .arg(stored.layer)
                       .arg(formatKeyCode(stored.keycode))
                       .arg(stored.keycode));
    co_return kExitOk;
}

QCoro::Task<int> keymapStyle(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(0, 0);
    co_await ctx.session.connect();

    std::vector<std::vector<KeyLayoutStyleEntry>> rows;
    for (int row = 0; row < kKeyGridRows; ++row)
        rows.push_back(co_await ctx.session.sdk().keyController().getKeyLayoutStyle(row));
    if (ctx.out.json()) {
        QJsonArray array;
        for (const auto& row : rows) {
            QJsonArray entries;
            for (const auto& entry : row)
                entries.append(QJsonObject{{"row", entry.row},
                                           {"col", entry.col},
                                           {"ratio", entry.ratio},
                                           {"type", QString::fromStdString(entry.type)}});
            array.append(entries);
        }
        ctx.out.json(QJsonObject{{"keyLayoutStyle", array}});
        co_return kExitOk;
    }
    // One line per position that holds a key; positions with size code 0 are empty.
    ctx.out.line(QStringLiteral("%1 %2 %3 %4  %5")
                     .arg(QStringLiteral("KEY"), -6)
                     .arg(QStringLiteral("TOP"), 5)
                     .arg(QStringLiteral("LEFT"), 5)
                     .arg(QStringLiteral("SIZE"), 5)
                     .arg(QStringLiteral("TYPE")));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const auto& entry = rows[r][c];
            if (entry.ratio == 0)
                continue;
            ctx.out.line(QStringLiteral("%1 %2 %3 %4  %5")
                             .arg(formatPosition(int(r), int(c)), -6)
                             .arg(QString::number(entry.row), 5)
                             .arg(QString::number(entry.col), 5)
                             .arg(entry.ratio, 5)
                             .arg(QString::fromStdString(entry.type)));
        }
    co_return kExitOk;
}

QCoro::Task<int> keymapDefaults(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--system", "--layer"});
    args.requireCount(0, 0);
    const enums::SystemType systemType = parseSystem(args.required("--system"));
    const int system = valueOf(systemType);
    const int layer = layerOption(args);
    co_await ctx.session.connect();

    std::vector<std::vector<int>> rows;
    for (int row = 0; row < kKeyGridRows; ++row)
        rows.push_back(
            (co_await ctx.session.sdk().keyController().getDefaultKeyLayout(system, layer, row))
                .keyCodes);
    const QString systemText = memberName(systemType).toLower();
    if (ctx.out.json()) {
        ctx.out.json(QJsonObject{{"system", system}, {"fn", layer}, {"keyCodes", gridJson(rows)}});
        co_return kExitOk;
    }
    ctx.out.line(QStringLiteral("Factory defaults, %1, layer %2, key codes in hex (row: columns "
                                "0-20)")
                     .arg(systemText)
                     .arg(layer));
    for (const QString& line : formatGrid(rows, true))
        ctx.out.line(line);
    co_return kExitOk;
}

enums::SystemType systemOf(int system) {
    return fromValue<enums::SystemType>(system).value_or(enums::SystemType::WIN);
}

// The factory defaults of both systems, [system][layer][row] -> 21 codes.
using DefaultMaps = std::vector<std::vector<std::vector<std::vector<int>>>>;

QCoro::Task<DefaultMaps> readDefaults(DeviceSdk& sdk) {
    DefaultMaps maps(kKeySystemCount, std::vector<std::vector<std::vector<int>>>(kKeyLayerCount));
    for (int system = 0; system < kKeySystemCount; ++system)
        for (int layer = 0; layer < kKeyLayerCount; ++layer)
            for (int row = 0; row < kKeyGridRows; ++row)
                maps[system][layer].push_back(
                    (co_await sdk.keyController().getDefaultKeyLayout(system, layer, row))
                        .keyCodes);
    co_return maps;
}

// Same order as the key remapping page: the other system's defaults first (the keyboard switched
// to it), then back to the current system and its defaults; one write at a time.
QCoro::Task<int> keymapRestore(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(0, 0);
    co_await ctx.session.connect();
    DeviceSdk& sdk = ctx.session.sdk();

    const auto current = co_await sdk.globalSettingController().getSystemType();
    const int system = current.value == valueOf(enums::SystemType::MAC) ? 1 : 0;
    const DefaultMaps defaults = co_await readDefaults(sdk);
    constexpr int total = kKeySystemCount * kKeyGridRows * kKeyGridColumns * kKeyLayerCount;

    ProgressBar bar(ctx.err, ctx.out.json());
    int done = 0;
    for (const int target : {1 - system, system}) {
        const enums::SystemType type = systemOf(target);
        co_await sdk.globalSettingController().setSystemType(type);
        const QString step = QStringLiteral("restoring %1").arg(memberName(type));
        for (int row = 0; row < kKeyGridRows; ++row)
            for (int col = 0; col < kKeyGridColumns; ++col)
                for (int layer = 0; layer < kKeyLayerCount; ++layer) {
                    const auto& codes = defaults[target][layer][row];
                    const int code = col < int(codes.size()) ? codes[col] : 0;
                    co_await sdk.keyController().setKeyCode(layer, row, col, code);
                    bar.update(step, ++done * 100 / total);
                }
    }
    bar.finish();

    const QString systemText = memberName(systemOf(system));
    ctx.out.result(QJsonObject{{"writes", done}, {"system", systemText}},
                   QStringLiteral("Restored the factory key maps of both systems (%1 key writes); "
                                  "the keyboard is on %2.")
                       .arg(done)
                       .arg(systemText));
    co_return kExitOk;
}

} // namespace

// The commands connect once their arguments are checked (needsKeyboard false), so bad input is
// refused before anything reaches the keyboard.
void registerKeymapCommands(CommandRegistry& registry) {
    registry.add({QStringLiteral("keymap get"), QStringLiteral("[--layer N]"),
                  QStringLiteral("Show the key codes of a layer (0-3, default 0)."), false,
                  keymapGet});
    registry.add({QStringLiteral("keymap set"), QStringLiteral("ROW-COL CODE [--layer N]"),
                  QStringLiteral("Put a key code (decimal or 0x-hex) on a key of a layer."), false,
                  keymapSet});
    registry.add({QStringLiteral("keymap style"),
                  {},
                  QStringLiteral("Show where each key sits and its size."),
                  false,
                  keymapStyle});
    registry.add({QStringLiteral("keymap restore"),
                  {},
                  QStringLiteral("Write the factory default key codes back, both systems, all "
                                 "layers."),
                  false,
                  keymapRestore});
    registry.add({QStringLiteral("keymap defaults"), QStringLiteral("--system win|mac [--layer N]"),
                  QStringLiteral("Show the factory default key codes of a system and layer."),
                  false, keymapDefaults});
}

} // namespace vantrel::cli
