#pragma once

// The `config` store: the device page's menu, which entry is active and which are disabled.

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel {

// The entry the device page opens on, and returns to after leaving it.
inline const QString kPerformanceMenuKey = QStringLiteral("performance");

struct MenuEntry {
    QString key;      // "performance", "lighting", …
    QString icon;     // icon name, e.g. "adjustment"
    QString labelKey; // catalogue key, e.g. "messages.performance"
};

// What the menu's show rules look at.
struct MenuGates {
    QString protocolVersion = "0.0.0.0";
    bool xboxSupported = false;
    bool normalSupported = false;
    bool hasDisplay = false;
    int trumpetCount = 0;
};

class ConfigStore : public QObject {
    Q_OBJECT
public:
    explicit ConfigStore(QObject* parent = nullptr);

    // Every entry in menu order.
    static const std::vector<MenuEntry>& appMenu();
    // The entries shown for these gates, in menu order.
    static std::vector<MenuEntry> visibleMenu(const MenuGates& gates);

    QString activeMenu() const { return m_activeMenu; }
    QStringList disabledMenu() const { return m_disabledMenu; }
    bool disableConfig() const { return m_disableConfig; }
    bool isCalibrationDialog() const { return m_isCalibrationDialog; }
    bool isDisabled(const QString& key) const { return m_disabledMenu.contains(key); }

    void setActiveMenu(const QString& key);
    void setActiveMenuAndDisableOthers(const QString& key);
    void setAllDisabledMenu();
    void setAllEnabledMenu();
    void setDisabledMenu(const QStringList& keys);
    void setCalibrationDialog(bool on);
    // Leaving the device page: back to "performance" without a menu click.
    void restoreActiveMenu();
    // Back to the state of a fresh start.
    void reset();

signals:
    void changed();
    // Published on every menu selection ("menu-click" {value}).
    void menuClick(const QString& key);

private:
    QString m_activeMenu = kPerformanceMenuKey;
    QStringList m_disabledMenu;
    bool m_disableConfig = false;
    bool m_isCalibrationDialog = false;
};

} // namespace vantrel
