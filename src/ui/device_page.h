#pragma once

// The device page frame: the side pane (device panel, profile switcher, menu), the top bar and
// the page of the active menu entry.

#include "device/event_channel.h"
#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace vantrel::ui {

struct UiContext;
class DeviceMenu;
class DevicePanel;
class DeviceTopBar;
class MessageDialog;
class ProfileSwitcher;

class DevicePage : public QWidget {
    Q_OBJECT
public:
    DevicePage(UiContext& context, QWidget* parent = nullptr);
    ~DevicePage() override;

    // The page became visible: read everything from the keyboard and show the menu.
    QCoro::Task<void> open();
    // The page is left: stop reacting to the keyboard's own reports.
    void leave();

    // Sizes the side pane for the root text size (design sizes × pixels ÷ 16).
    void setScale(double factor);

    bool isLoaded() const { return m_loaded; }
    DeviceMenu* menu() const { return m_menu; }
    DeviceTopBar* topBar() const { return m_topBar; }
    // The page of a menu key (built on first use).
    QWidget* page(const QString& key) { return pageFor(key); }
    // The menu key whose page shows now.
    QString shownPage() const { return m_shownKey; }
    // The scroll area the pages are shown in.
    QScrollArea* pageScroll() const { return m_scroll; }
    // The calibration prompt while it is open, else null.
    MessageDialog* calibrationDialog() const { return m_calibrationDialog; }
    // The offer to read the keyboard again after a load that did not finish, else null.
    MessageDialog* loadFailedDialog() const { return m_loadFailedDialog; }

signals:
    void opened(bool loaded);

private:
    QWidget* pageFor(const QString& key);
    void showPage(const QString& key);
    void onConfigChanged();
    void retranslate();
    // Rebuilds the menu for the keyboard's gates; an entry no longer offered leaves its page.
    void refilterMenu();
    // A load that did not finish: no page edits the keyboard until it has been read in full;
    // the user reads it again or goes back to connect.
    void offerReload(const QString& failure);
    void backToConnect();

    UiContext& m_context;
    DevicePanel* m_panel;
    ProfileSwitcher* m_profiles;
    DeviceMenu* m_menu;
    DeviceTopBar* m_topBar;
    QWidget* m_side;
    QScrollArea* m_scroll = nullptr;
    QStackedWidget* m_pages;
    QMap<QString, QWidget*> m_pageByKey;
    QMap<QString, QLabel*> m_titleByKey;
    // The sentences of the entries whose pages have not arrived yet.
    QString m_shownKey;
    QPointer<MessageDialog> m_calibrationDialog;
    QPointer<MessageDialog> m_loadFailedDialog;
    std::optional<SubscriptionId> m_menuClickSub;
    bool m_loaded = false;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
