// wireless info / sleep, gamepad get / on / off: the wireless power and the gamepad mode.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "device/delay.h"
#include "features/settings/handle_store.h"
#include "features/settings/three_mode_store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

// After a gamepad switch the keyboard leaves and comes back: it is closed once it has gone
// and looked for again once it is back.
constexpr qint64 kCloseAfterSwitchMs = 3000;
// Counted from the close, not from the switch: the new search starts 3000 + 2000 = 5000 ms after
// the switch. The help of gamepad on and off quotes that sum as about 5 s, so change them
// together.
constexpr qint64 kLookAgainAfterMs = 2000;

// Keeps the low 16 bits and pads with zeros to four lowercase digits: 171 gives 00ab, and 0x12345
// gives 2345.
QString hex4(int value) {
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0'));
}

// Checks in two stages: parseInteger refuses what is no number or lies out of range, then the
// store's list of choices decides. So 4 is a well-formed number but is still refused, as it is not
// one of the offered times.
int parseSleepMinutes(const QString& text, const QString& what) {
    const int minutes = parseInteger(text, what, 0, kMaxWordValue);
    if (!ThreeModeStore::isSleepChoice(minutes)) {
        // The message is built from the same list that belongs to the check, so it follows when a
        // choice is added or removed.
        QStringList choices;
        for (int choice : ThreeModeStore::kSleepChoices)
            choices << QString::number(choice);
        throw UsageError((what + QStringLiteral(" must be one of ") +
                          choices.join(QStringLiteral(", ")) + QStringLiteral(" minutes"))
                             .toStdString());
    }
    return minutes;
}

// Shared by sleep get and sleep set, so both answer in the same shape and a script can read either
// one alike.
void printSleepTimes(CliContext& ctx, const ThreeModeSleepTime& times) {
    ctx.out.result(QJsonObject{{"shallowSleepTime", qint64(times.shallowSleepTime)},
                               {"deepSleepTime", qint64(times.deepSleepTime)}},
                   QStringLiteral("Shallow sleep: %1 min\nDeep sleep:    %2 min")
                       .arg(times.shallowSleepTime)
                       .arg(times.deepSleepTime));
}

QCoro::Task<int> wirelessInfoCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    ThreeModeStore wireless(ctx.session.sdk());
    // Comes before the read, so a keyboard that fails this check is never asked for its connection
    // and battery.
    co_await wireless.requireWireless();
    co_await wireless.getThreeModeBasicInfo();
    // The dereference relies on the awaited read above having filled the store; keep this order.
    // The copy is then used for both output forms.
    const ThreeModeInfo info = *wireless.threeModeInfo();
    const QString mode = QString::fromStdString(ThreeModeController::getModeName(info.mode));
    // Only the value 1 adds the charging note to the text. JSON carries the raw number, so other
    // values remain visible there.
    const bool charging = info.charge == 1;
    // In the battery line the middle percent sign is printed as it stands, because no digit
    // follows it: a battery of 80 while charging gives "80% (charging)".
    ctx.out.result(QJsonObject{{"mode", info.mode},
                               {"modeName", mode},
                               {"charge", info.charge},
                               {"battery", info.battery}},
                   QStringLiteral("Connection: %1\nBattery:    %2%%3")
                       .arg(mode)
                       .arg(info.battery)
                       .arg(charging ? QStringLiteral(" (charging)") : QString()));
    co_return kExitOk;
}

QCoro::Task<int> sleepGetCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    ThreeModeStore wireless(ctx.session.sdk());
    co_await wireless.requireWireless();
    co_await wireless.getThreeModeSleepTime();
    // The read leaves its result in the store, so sleepTime() is asked only after the await.
    printSleepTimes(ctx, wireless.sleepTime());
    co_return kExitOk;
}

// Both times are parsed before the store is used, so a bad DEEP is refused before SHALLOW could be
// sent; the two go out in one call.
QCoro::Task<int> sleepSetCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(2, 2);
    const int shallow = parseSleepMinutes(args.at(0), QStringLiteral("SHALLOW"));
    const int deep = parseSleepMinutes(args.at(1), QStringLiteral("DEEP"));
    ThreeModeStore wireless(ctx.session.sdk());
    co_await wireless.requireWireless();
    // Shows the times setSleepTime returns rather than the ones typed.
    printSleepTimes(ctx, co_await wireless.setSleepTime(shallow, deep));
    co_return kExitOk;
}

// Two-way choice: whatever is not the classic value is shown as xbox.
QString styleName(int style) {
    return style == kHandleStyleClassic ? QStringLiteral("classic") : QStringLiteral("xbox");
}

// Collects the offered styles once as JSON and takes the text names from that array, so both forms
// list the same styles in the same order, xbox first. The ids are plain numbers in JSON and four
// hex digits in text.
void printGamepad(CliContext& ctx, const HandleState& state) {
    QJsonArray styles;
    QStringList styleNames;
    if (state.xboxSupported)
        styles.append(QStringLiteral("xbox"));
    if (state.normalSupported)
        styles.append(QStringLiteral("classic"));
    for (const auto& style : styles)
        styleNames << style.toString();
    const QJsonObject json{{"handleEnabled", state.handleEnabled},
                           {"mode", state.mode},
                           {"handleMode", styleName(state.handleMode())},
                           {"styles", styles},
                           {"xVid", state.xVid},
                           {"xPid", state.xPid},
                           {"nVid", state.nVid},
                           {"nPid", state.nPid}};
    if (ctx.out.json()) {
        ctx.out.json(json);
        return;
    }
    ctx.out.line(QStringLiteral("Gamepad mode: %1 (%2)")
                     .arg(state.handleEnabled ? QStringLiteral("on") : QStringLiteral("off"),
                          styleName(state.handleMode())));
    // A keyboard that offers neither style gets a dash here and an empty array in JSON.
    ctx.out.line(QStringLiteral("Styles:       %1")
                     .arg(styleNames.isEmpty() ? QStringLiteral("-")
                                               : styleNames.join(QStringLiteral(", "))));
    ctx.out.line(QStringLiteral("Xbox ids:     %1:%2").arg(hex4(state.xVid), hex4(state.xPid)));
    ctx.out.line(QStringLiteral("Classic ids:  %1:%2").arg(hex4(state.nVid), hex4(state.nPid)));
}

// Reads the gamepad mode and shows it.
QCoro::Task<int> showGamepad(CliContext& ctx) {
    // Builds a new store for each call, so after a switch the state shown comes from a new read
    // and not from the store that sent the switch.
    HandleStore gamepad(ctx.session.sdk());
    co_await gamepad.getKeyboardMode();
    printGamepad(ctx, gamepad.state());
    co_return kExitOk;
}

QCoro::Task<int> gamepadGetCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    co_return co_await showGamepad(ctx);
}

// Waits while the keyboard re-enumerates after a switch, connects it again and shows its state.
QCoro::Task<int> followSwitch(CliContext& ctx) {
    // Waiting on the device's own clock lets a virtual clock run through both delays without real
    // time passing.
    Clock& clock = ctx.session.sdk().deviceBase().clock();
    co_await delay(clock, kCloseAfterSwitchMs);
    ctx.session.sdk().deviceBase().closeDevice();
    co_await delay(clock, kLookAgainAfterMs);
    // The switch has already been sent by now. An exception from here on ends the command with an
    // error, but does not mean that the mode is unchanged.
    co_await ctx.session.connect();
    co_return co_await showGamepad(ctx);
}

QCoro::Task<int> gamepadOnCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    // Lowercased for the comparison, so XBOX works too; the error message quotes the word as
    // typed.
    const QString name = args.at(0).toLower();
    int style = 0;
    if (name == QLatin1String("xbox"))
        style = kHandleStyleXbox;
    else if (name == QLatin1String("classic"))
        style = kHandleStyleClassic;
    else
        throw UsageError("the style is xbox or classic, not " + args.at(0).toStdString());

    HandleStore gamepad(ctx.session.sdk());
    co_await gamepad.switchOn(style);
    co_return co_await followSwitch(ctx);
}

// Needs no style, but the keyboard leaves and returns just as after switching on, so it ends in
// the same followSwitch.
QCoro::Task<int> gamepadOffCommand(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    HandleStore gamepad(ctx.session.sdk());
    co_await gamepad.switchOff();
    co_return co_await followSwitch(ctx);
}

} // namespace

void registerWirelessCommands(CommandRegistry& registry) {
    registry.add({QStringLiteral("wireless info"),
                  {},
                  QStringLiteral("Show how a wireless keyboard is connected and its battery."),
                  true,
                  wirelessInfoCommand});
    registry.add({QStringLiteral("wireless sleep get"),
                  {},
                  QStringLiteral("Show the shallow and deep sleep times in minutes."),
                  true,
                  sleepGetCommand});
    // These choices are a written copy of ThreeModeStore::kSleepChoices. The check and its error
    // message follow that list by themselves; this text must be edited by hand.
    registry.add({QStringLiteral("wireless sleep set"), QStringLiteral("SHALLOW DEEP"),
                  QStringLiteral("Set the shallow and deep sleep times in minutes (1, 2, 3, 5, "
                                 "10, 15, 20, 25, 30, 45, 60 or 120)."),
                  true, sleepSetCommand});
    registry.add({QStringLiteral("gamepad get"),
                  {},
                  QStringLiteral("Show the gamepad mode, its style and the styles offered."),
                  true,
                  gamepadGetCommand});
    registry.add({QStringLiteral("gamepad on"), QStringLiteral("xbox|classic"),
                  QStringLiteral("Switch gamepad mode on in that style; the keyboard comes back "
                                 "as a game controller (takes about 5 s)."),
                  true, gamepadOnCommand});
    registry.add({QStringLiteral("gamepad off"),
                  {},
                  QStringLiteral("Switch gamepad mode off; the keyboard comes back as a keyboard "
                                 "(takes about 5 s)."),
                  true,
                  gamepadOffCommand});
}

} // namespace vantrel::cli
