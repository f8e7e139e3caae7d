// keymap get/set/style/defaults: the key codes of every layer, the layout style and the factory
// defaults.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/config_backup.h"
#include "cli/command_registry.h"
#include "cli/enum_names.h"
#include "cli/progress_bar.h"
#include "features/device/keyboard_store.h"
#include "protocol/enums.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

// Without --layer the commands work on layer 0; parseLayer() runs only on text that was given, so
// a bad value is reported and does not fall back to 0.
int layerOption(const CommandArgs& args) {
    const auto layer = args.value("--layer");
    return layer ? parseLayer(*layer) : 0;
}

QCoro::Task<int> keymapGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--layer"});
    args.requireCount(0, 0);
    const int layer = layerOption(args);
    co_await ctx.session.connect();

    // One request per row, each awaited before the next, so the index in rows is the row number.
    // Nothing is printed until the whole layer is in, and a failing row leaves no partial table.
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

// Takes the position first and the code second. Both are parsed, along with the layer, before
// connect(), so the write below is reached only with arguments that passed their checks.
QCoro::Task<int> keymapSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--layer"});
    args.requireCount(2, 2);
    const KeyPosition key = parsePosition(args.at(0));
    const int code = parseKeyCode(args.at(1));
    const int layer = layerOption(args);
    co_await ctx.session.connect();

    const KeyCodeRecord stored =
        co_await ctx.session.sdk().keyController().setKeyCode(layer, key.row, key.col, code);
    // Shows the record that setKeyCode() returned, not the arguments, in both output forms. The
    // text gives the code twice, once through formatKeyCode() and once as a decimal number.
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

    // The outer index is the grid row and the inner index the column. Both are needed later,
    // because the entries' own row and col are printed as the place of the key, not as its grid
    // position.
    std::vector<std::vector<KeyLayoutStyleEntry>> rows;
    for (int row = 0; row < kKeyGridRows; ++row)
        rows.push_back(co_await ctx.session.sdk().keyController().getKeyLayoutStyle(row));
    if (ctx.out.json()) {
        QJsonArray array;
        // JSON keeps the entries whose ratio is 0, so an entry's index in its array is still its
        // column number. Dropping them here would shift the keys behind them.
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
            // The KEY column comes from r and c, while entry.row and entry.col go under TOP and
            // LEFT. An entry at rows[2][5] is thus listed as key row 2, column 5, whatever its own
            // row and col say.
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

// Only reads: the defaults are shown and no key code is written. Unlike --layer, --system has no
// fallback and must be given.
QCoro::Task<int> keymapDefaults(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--system", "--layer"});
    args.requireCount(0, 0);
    const enums::SystemType systemType = parseSystem(args.required("--system"));
    // The SDK call and the JSON take the number, the text form takes the member's name, so both
    // are kept.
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
        // The layer goes out under the key "fn" here, while keymap get calls it "layer".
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

// Through the key map store, as the key remapping page does: the factory defaults are read and
// filed by the system, layer and row each answer carries, then written back one code at a time,
// the other system first (the keyboard switched to it), then the current one.
QCoro::Task<int> keymapRestore(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(0, 0);
    // Comes after the argument check, so a mistyped command makes no backup, and before the first
    // write, so an exception from the backup ends the command with the key maps untouched.
    co_await backupBeforeChange(ctx, QStringLiteral("keymap-restore"));
    co_await ctx.session.connect();
    DeviceSdk& sdk = ctx.session.sdk();

    const auto current = co_await sdk.globalSettingController().getSystemType();
    // When the answer holds no known system, WIN is assumed; it is then the system restored last
    // and named in the result.
    const enums::SystemType system = current.key.value_or(enums::SystemType::WIN);
    // Anything but MAC is paired with MAC, so the two systems always differ and both get restored.
    const enums::SystemType other =
        system == enums::SystemType::MAC ? enums::SystemType::WIN : enums::SystemType::MAC;
    KeyboardStore keyboard(sdk);
    // The order matters: start from a blank key map, file the factory defaults into it, then write
    // them back with restoreDefaultLayout().
    keyboard.useBlankKeyMap();
    co_await keyboard.getDefaultKeyLayout();

    // The bar goes to ctx.err, which keeps the result on ctx.out free of progress text.
    ProgressBar bar(ctx.err, ctx.out.json());
    int written = 0;
    // Connected before the restore starts, or the first steps would go unseen. The lambda holds
    // references to locals of this coroutine; they stay alive across the co_await below, as they
    // are kept in the coroutine frame.
    QObject::connect(&keyboard, &KeyboardStore::restoreProgress, [&](int done, int total) {
        // The first half of the writes belongs to the other system. With a total of 1000, write
        // 500 still shows the other system at 50 percent and write 501 the current one, also at 50
        // because the division drops the fraction.
        const enums::SystemType step = done * 2 <= total ? other : system;
        bar.update(QStringLiteral("restoring %1").arg(memberName(step)), done * 100 / total);
        // Keeps the latest count for the result line; it stays 0 if no progress is ever reported.
        written = done;
    });
    co_await keyboard.restoreDefaultLayout(valueOf(system));
    // Ends the bar before the result is printed, so the two do not mix on a terminal.
    bar.finish();

    const QString systemText = memberName(system);
    ctx.out.result(QJsonObject{{"writes", written}, {"system", systemText}},
                   QStringLiteral("Restored the factory key maps of both systems (%1 key writes); "
                                  "the keyboard is on %2.")
                       .arg(written)
                       .arg(systemText));
    co_return kExitOk;
}

} // namespace

// The commands connect once their arguments are checked (needsKeyboard false), so bad input is
// refused before anything reaches the keyboard.
void registerKeymapCommands(CommandRegistry& registry) {
    // The synopsis and summary are help text only. What a command accepts is set by the option
    // list its handler gives to CommandArgs, so a new option has to be added in both places.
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
                  keymapRestore,
                  true});
    registry.add({QStringLiteral("keymap defaults"), QStringLiteral("--system win|mac [--layer N]"),
                  QStringLiteral("Show the factory default key codes of a system and layer."),
                  false, keymapDefaults});
}

} // namespace vantrel::cli
