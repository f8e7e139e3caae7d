#pragma once

#include "cli/cli_options.h"
#include "cli/cli_output.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace vantrel::cli {

class CliSession;

// What a command gets: its own arguments (after the command words), the output and the session
// (already connected when the command needs a keyboard).
struct CliContext {
    const CliOptions& options;
    QStringList args;
    CliOutput& out;
    QTextStream& err;
    CliSession& session;
};

using CommandHandler = std::function<QCoro::Task<int>(CliContext&)>;

struct CommandInfo {
    QString name;     // one or more words, e.g. "keymap get"
    QString synopsis; // arguments, e.g. "ROW-COL CODE [--layer N]"
    QString summary;
    bool needsKeyboard = true;
    CommandHandler run;
    // Overwrites much of what the keyboard holds (flash, reset, restore): with several
    // keyboards found it runs only on one named with --device, never on a guess.
    bool destructive = false;
};

class CommandRegistry {
public:
    void add(CommandInfo info);
    // The command whose words start `words` (the longest match); `consumed` tells how many
    // words its name took. Null when none matches.
    const CommandInfo* find(const QStringList& words, int& consumed) const;
    const std::vector<CommandInfo>& commands() const { return m_commands; }
    QString helpText() const;

private:
    std::vector<CommandInfo> m_commands;
};

// Every command of vantrelctl.
CommandRegistry buildCommandRegistry();

// Families register themselves here (one file each).
void registerDeviceCommands(CommandRegistry& registry);
// The device page's whole data load, timed.
void registerLoadCommand(CommandRegistry& registry);
// Lighting.
void registerLightingCommands(CommandRegistry& registry);
// Keys, travel, advanced keys, macros and keyboard-wide settings.
void registerKeymapCommands(CommandRegistry& registry);
void registerPerfCommands(CommandRegistry& registry);
void registerAdvCommands(CommandRegistry& registry);
void registerMacroCommands(CommandRegistry& registry);
void registerSettingsCommands(CommandRegistry& registry);
// Media conversions (no keyboard needed).
void registerMediaCommands(CommandRegistry& registry);
// Screen and voice.
void registerScreenCommands(CommandRegistry& registry);
void registerVoiceCommands(CommandRegistry& registry);
// Firmware upgrade, wireless power and gamepad mode.
void registerUpgradeCommands(CommandRegistry& registry);
void registerWirelessCommands(CommandRegistry& registry);
// What the vendor web service says: switch names, firmware offered.
void registerServiceCommands(CommandRegistry& registry);
// Export and import of the whole profile, and its backups.
void registerConfigCommands(CommandRegistry& registry);
// Calibration with live travel until interrupted.
void registerCalibrationWatch(CommandRegistry& registry);

} // namespace vantrel::cli
