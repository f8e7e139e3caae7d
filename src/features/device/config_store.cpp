/*
 * Keeps the state of the device page's menu and decides which entries a keyboard gets to see. The
 * fixed list in appMenu is the base: visibleMenu filters it by the keyboard's abilities, and the
 * disabling methods take their keys from it. Each setter stores its state first and then emits
 * changed, so listeners read the new values.
 */
#include "features/device/config_store.h"

#include "protocol/version.h"

namespace vantrel {

ConfigStore::ConfigStore(QObject* parent) : QObject(parent) {}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<MenuEntry>& ConfigStore::appMenu() {
    static const std::vector<MenuEntry> menu = {
        {"performance", "adjustment", "messages.performance"},
        {"lighting", "lightbulb", "messages.lighting"},
        {"customKey", "keyboard", "messages.customKey"},
        {"highLevelKey", "grid-view", "messages.highLevelKey"},
        {"macro", "git-pull-request", "messages.macro"},
        {"config", "setting-1", "messages.config"},
        {"handle", "gamepad", "messages.handle"},
        {"screen", "screencast", "messages.screen"},
        {"voice", "music", "messages.voice"},
        {"update", "refresh", "messages.update"},
    };
    return menu;
}

// Only "handle", "screen" and "voice" have conditions. Default gates hide these three and show the
// other seven of the ten entries.
std::vector<MenuEntry> ConfigStore::visibleMenu(const MenuGates& gates) {
    const std::string version = gates.protocolVersion.toStdString();
    std::vector<MenuEntry> shown;
    for (const MenuEntry& entry : appMenu()) {
        // The gamepad entry needs the protocol version and both support flags together.
        if (entry.key == QLatin1String("handle") && !(isCheckVersion(version, kGateGamepadMenu) &&
                                                      gates.xboxSupported && gates.normalSupported))
            continue;
        if (entry.key == QLatin1String("screen") && !gates.hasDisplay)
            continue;
        if (entry.key == QLatin1String("voice") &&
            !(isCheckVersion(version, kGateVoiceMenu) && gates.trumpetCount > 0))
            continue;
        shown.push_back(entry);
    }
    return shown;
}

// Leaves the list of disabled keys as it is; setAllEnabledMenu empties it.
void ConfigStore::setActiveMenu(const QString& key) {
    m_activeMenu = key;
    m_disableConfig = false;
    emit changed();
    emit menuClick(key);
}

// With "update" the other nine entries are disabled. A key that is not in the menu would disable
// all ten.
void ConfigStore::setActiveMenuAndDisableOthers(const QString& key) {
    m_activeMenu = key;
    m_disableConfig = true;
    m_disabledMenu.clear();
    for (const MenuEntry& entry : appMenu())
        if (entry.key != key)
            m_disabledMenu << entry.key;
    emit changed();
    emit menuClick(key);
}

void ConfigStore::setAllDisabledMenu() {
    m_disabledMenu.clear();
    for (const MenuEntry& entry : appMenu())
        m_disabledMenu << entry.key;
    emit changed();
}

void ConfigStore::setAllEnabledMenu() {
    m_disabledMenu.clear();
    m_disableConfig = false;
    emit changed();
}

void ConfigStore::setDisabledMenu(const QStringList& keys) {
    m_disabledMenu = keys;
    emit changed();
}

void ConfigStore::setCalibrationDialog(bool on) {
    m_isCalibrationDialog = on;
    emit changed();
}

// Keeps the disabled entries and the calibration dialog flag, which reset clears as well.
void ConfigStore::restoreActiveMenu() {
    m_activeMenu = kPerformanceMenuKey;
    emit changed();
}

void ConfigStore::reset() {
    m_activeMenu = kPerformanceMenuKey;
    m_disabledMenu.clear();
    m_disableConfig = false;
    m_isCalibrationDialog = false;
    emit changed();
}

} // namespace vantrel
