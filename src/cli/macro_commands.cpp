// macro list/get/set/space: macro slots and their actions.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "features/macros/macro_space.h"
#include "features/macros/macro_store.h"
#include "protocol/macro_protocol.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

// Slot numbers are one byte; the keyboard itself knows how many slots it has.
constexpr int kLastMacroSlot = 0xFF;
constexpr int kMaxActions = macroProtocol::kMaxMacroActions;
// From this mode on a macro plays while its key is held, so macroSet takes no repeat count and
// stores kHoldRepeat instead.
constexpr int kFirstHoldMode = 4;

// Accepts 0 to 255. Whether the keyboard has that slot is not checked here, since the slot count
// is known only after connecting.
int parseSlot(const QString& text) {
    return parseInteger(text, QStringLiteral("macro"), 0, kLastMacroSlot);
}

// The JSON names are the record's own field names. List, get and set all build their headers here,
// so a renamed key changes the output of all three.
QJsonObject headerJson(const MacroModeRecord& header) {
    return QJsonObject{{"macroId", header.macroId},
                       {"valid", header.valid},
                       {"actNum", header.actNum},
                       {"repNum", header.repNum},
                       {"mode", header.mode}};
}

QJsonObject actionJson(const MacroAction& action) {
    return QJsonObject{
        {"status", action.status}, {"delay", action.delay}, {"keyCode", action.keyCode}};
}

// Only status 1 is a press; every other value prints as up.
QString statusWord(int status) {
    return status == 1 ? QStringLiteral("down") : QStringLiteral("up");
}

// kHoldRepeat is a marker and not a count, so it is put into words instead of being printed as a
// number.
QString repeatText(const MacroModeRecord& header) {
    return header.repNum == macroProtocol::kHoldRepeat ? QStringLiteral("while held")
                                                       : QString::number(header.repNum);
}

QString headerText(const MacroModeRecord& header) {
    return QStringLiteral("Macro %1: %2, mode %3, repeat %4, %5 actions")
        .arg(header.macroId)
        .arg(header.valid ? QStringLiteral("in use") : QStringLiteral("empty"))
        .arg(header.mode)
        .arg(repeatText(header))
        .arg(header.actNum);
}

// Reads the slot count and the action budget first, because getMacroAllData needs both to fill the
// store. Both output forms then read from that store.
QCoro::Task<int> macroList(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(0, 0);
    co_await ctx.session.connect();

    const MacroSpaceInfo space = co_await readMacroSpace(ctx.session.sdk());
    MacroStore store(ctx.session.sdk());
    co_await store.getMacroAllData(space.macroCount, space.macroNumber);
    if (ctx.out.json()) {
        QJsonArray macros;
        // Empty slots are listed too; the valid field tells them apart.
        for (const MacroSlot& slot : store.macroData())
            macros.append(headerJson(slot.header));
        ctx.out.json(QJsonObject{{"macros", macros},
                                 {"actionsInUse", store.currentMacroNum()},
                                 {"macroNumber", space.macroNumber}});
        co_return kExitOk;
    }
    for (const MacroSlot& slot : store.macroData())
        ctx.out.line(headerText(slot.header));
    ctx.out.line(QStringLiteral("Actions in use: %1 of %2")
                     .arg(store.currentMacroNum())
                     .arg(space.macroNumber));
    co_return kExitOk;
}

QCoro::Task<int> macroGet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    // Parsed before connecting, so a bad slot number ends the command without any traffic.
    const int slot = parseSlot(args.at(0));
    co_await ctx.session.connect();

    const MacroContent macro = co_await ctx.session.sdk().macroController().readMacro(slot);
    // The last page's zero padding is not part of the macro.
    const int count = std::min(int(macro.actions.size()), macro.header.actNum);
    // The count is the smaller of the two lengths: 8 actions read with actNum 5 show 5, and actNum
    // 10 with 8 actions read shows 8, so the loops below stay inside the vector.
    if (ctx.out.json()) {
        QJsonObject json = headerJson(macro.header);
        QJsonArray actions;
        for (int i = 0; i < count; ++i)
            actions.append(actionJson(macro.actions[std::size_t(i)]));
        json.insert(QStringLiteral("actions"), actions);
        ctx.out.json(json);
        co_return kExitOk;
    }
    ctx.out.line(headerText(macro.header));
    // Actions are numbered from 1 in the text, while macro slots count from 0. The JSON array
    // carries no numbers.
    for (int i = 0; i < count; ++i) {
        const MacroAction& action = macro.actions[std::size_t(i)];
        // The number is right-aligned in 4 columns, the word left-aligned in 4 and the delay
        // right-aligned in 5, which keeps the rows in line.
        ctx.out.line(QStringLiteral("%1  %2  %3 %4 ms")
                         .arg(i + 1, 4)
                         .arg(formatKeyCode(action.keyCode))
                         .arg(statusWord(action.status), -4)
                         .arg(action.delay, 5));
    }
    co_return kExitOk;
}

// "CODE:down|up:MS".
MacroAction parseAction(const QString& text) {
    // Empty parts are kept by split, so "0x04::10" still has three parts and is refused below for
    // its missing down or up. "0x04:down:10" becomes that key code with status 1 and delay 10.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        throw UsageError("--actions: \"" + text.toStdString() +
                         "\" is not CODE:down|up:MS (e.g. 0x04:down:10)");
    MacroAction action;
    action.keyCode = parseKeyCode(parts[0], QStringLiteral("--actions"));
    // Only down sets the status; up keeps the value that a new MacroAction starts with.
    if (parts[1] == QLatin1String("down"))
        action.status = 1;
    else if (parts[1] != QLatin1String("up"))
        throw UsageError("--actions: \"" + parts[1].toStdString() + "\" is neither down nor up");
    action.delay = parseMilliseconds(parts[2], QStringLiteral("--actions"), kMaxDelayMs);
    return action;
}

// Builds the complete header and action list from the arguments before connecting. After that it
// reads the keyboard's macros, lets the store write the new one and prints what the store returns.
QCoro::Task<int> macroSet(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--mode", "--repeat", "--actions"});
    args.requireCount(1, 1);
    MacroModeRecord header;
    header.macroId = parseSlot(args.at(0));
    header.valid = true;
    header.mode = parseInteger(args.required("--mode"), QStringLiteral("--mode"), 0,
                               macroProtocol::kLastPlayMode);
    // The hold modes have no count of their own. A --repeat given with them is refused rather than
    // ignored, so the user is not left thinking that it took effect.
    if (header.mode >= kFirstHoldMode) {
        if (args.has("--repeat"))
            throw UsageError("--repeat: modes 4 and 5 repeat while the key is held");
        header.repNum = macroProtocol::kHoldRepeat;
    } else {
        // Without --repeat a click mode plays once. The largest count accepted is one below
        // kMaxWordValue.
        const auto repeat = args.value("--repeat");
        header.repNum =
            repeat ? parseInteger(*repeat, QStringLiteral("--repeat"), 1, kMaxWordValue - 1) : 1;
    }
    std::vector<MacroAction> actions;
    // Items keep their order on the command line, which is the order of the macro's steps. The
    // first malformed item ends the command.
    for (const QString& item : splitList(args.required("--actions"), QStringLiteral("--actions")))
        actions.push_back(parseAction(item));
    // This is the limit for one macro. The budget shared by all macros can only be judged after
    // the keyboard has been read.
    if (int(actions.size()) > kMaxActions)
        throw UsageError("--actions: at most " + std::to_string(kMaxActions) + " actions");
    // Taken from the parsed list, so the header cannot disagree with the number of actions handed
    // to writeMacro. It must be set before the list is moved away.
    header.actNum = int(actions.size());
    co_await ctx.session.connect();

    // Every slot's length is read first: the macros together must stay within the keyboard's
    // action budget, counted without what the slot holds now. A refusal writes nothing.
    const MacroSpaceInfo space = co_await readMacroSpace(ctx.session.sdk());
    // The store has to hold every slot before writeMacro is called on it, so the same store object
    // is used for the read and the write.
    MacroStore store(ctx.session.sdk());
    co_await store.getMacroAllData(space.macroCount, space.macroNumber);
    // The header goes first, then the pages, all queued together.
    const MacroWriteResult written =
        co_await store.writeMacro(header, std::move(actions), space.macroNumber);
    // Shows the header and pages that writeMacro returned, not the arguments. Each page carries
    // its own offset, so a reader can see how a long macro was split.
    if (ctx.out.json()) {
        QJsonArray pages;
        for (const MacroPage& page : written.pages) {
            QJsonArray words;
            for (const MacroAction& action : page.macros)
                words.append(actionJson(action));
            pages.append(
                QJsonObject{{"macroId", page.macroId}, {"offset", page.offset}, {"macros", words}});
        }
        ctx.out.json(QJsonObject{{"header", headerJson(written.header)}, {"pages", pages}});
        co_return kExitOk;
    }
    ctx.out.line(headerText(written.header));
    ctx.out.line(QStringLiteral("Written on %1 page(s).").arg(written.pages.size()));
    co_return kExitOk;
}

// Reads just the two totals and no slot, so it needs no MacroStore.
QCoro::Task<int> macroSpace(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(0, 0);
    co_await ctx.session.connect();

    const MacroSpaceInfo space =
        co_await ctx.session.sdk().globalSettingController().getMacroSpaceInfo();
    // Both forms of the answer are handed over together, so this command does not branch on --json
    // itself.
    ctx.out.result(
        QJsonObject{{"macroCount", space.macroCount}, {"macroNumber", space.macroNumber}},
        QStringLiteral("Macro slots:   %1\nAction budget: %2 (all macros together)")
            .arg(space.macroCount)
            .arg(space.macroNumber));
    co_return kExitOk;
}

} // namespace

// The commands connect once their arguments are checked (needsKeyboard false), so bad input is
// refused before anything reaches the keyboard.
void registerMacroCommands(CommandRegistry& registry) {
    // The argument text is empty for commands that take none, here and for macro space.
    registry.add({QStringLiteral("macro list"),
                  {},
                  QStringLiteral("Show every macro slot with its mode, repeat and length."),
                  false,
                  macroList});
    registry.add({QStringLiteral("macro get"), QStringLiteral("N"),
                  QStringLiteral("Show macro slot N (from 0) and its actions."), false, macroGet});
    registry.add(
        {QStringLiteral("macro set"),
         QStringLiteral("N --mode M [--repeat R] --actions CODE:down|up:MS,..."),
         QStringLiteral("Write macro slot N. Modes 0-3 play R times per click; a click while\n"
                        "      playing: 0 ignored, 1 restarts, 2 stops, 3 stops after the pass.\n"
                        "      Modes 4-5 play while the key is held (5 finishes the pass)."),
         false, macroSet});
    registry.add({QStringLiteral("macro space"),
                  {},
                  QStringLiteral("Show the number of macro slots and the action budget."),
                  false,
                  macroSpace});
}

} // namespace vantrel::cli
