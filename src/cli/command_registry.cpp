/*
 * Keeps the commands in registration order and matches typed words against their names.
 * buildCommandRegistry() lets each family add its entries; find() then picks a command, and
 * helpText() prints them in the stored order, so the order of the register calls is the order of
 * the help.
 */
#include "cli/command_registry.h"

namespace vantrel::cli {

// Adding can move the stored entries, so add everything before keeping a pointer from find().
void CommandRegistry::add(CommandInfo info) {
    m_commands.push_back(std::move(info));
}

const CommandInfo* CommandRegistry::find(const QStringList& words, int& consumed) const {
    const CommandInfo* best = nullptr;
    int bestWords = 0;
    for (const auto& command : m_commands) {
        const QStringList name = command.name.split(QLatin1Char(' '));
        // Only a strictly longer name replaces the best one. For "backup restore f.cfg" the
        // two-word name wins and consumed is 2; with no match consumed is 0.
        if (name.size() > words.size() || name.size() <= bestWords)
            continue;
        if (words.mid(0, name.size()) == name) {
            best = &command;
            bestWords = int(name.size());
        }
    }
    consumed = bestWords;
    return best;
}

QString CommandRegistry::helpText() const {
    QString text;
    for (const auto& command : m_commands) {
        QString head = command.name;
        if (!command.synopsis.isEmpty())
            head += QLatin1Char(' ') + command.synopsis;
        text += QStringLiteral("  %1\n      %2\n").arg(head, command.summary);
    }
    return text;
}

CommandRegistry buildCommandRegistry() {
    CommandRegistry registry;
    registerDeviceCommands(registry);
    registerLoadCommand(registry);
    // Lighting.
    registerLightingCommands(registry);
    // Keys, travel, advanced keys, macros and keyboard-wide settings.
    registerKeymapCommands(registry);
    registerPerfCommands(registry);
    registerAdvCommands(registry);
    registerMacroCommands(registry);
    registerSettingsCommands(registry);
    // Media conversions (no keyboard needed).
    registerMediaCommands(registry);
    // Screen and voice.
    registerScreenCommands(registry);
    registerVoiceCommands(registry);
    // Firmware upgrade, wireless power and gamepad mode.
    registerUpgradeCommands(registry);
    registerWirelessCommands(registry);
    registerServiceCommands(registry);
    registerCalibrationWatch(registry);
    registerConfigCommands(registry);
    return registry;
}

} // namespace vantrel::cli
