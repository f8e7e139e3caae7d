#pragma once

// The device page's top bar: connection mode and battery of a three-mode keyboard, the
// full-screen toggle and the language switcher.

#include "device/flow_owner.h"

#include "device/clock.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QToolButton;

namespace vantrel::ui {

struct UiContext;

class DeviceTopBar : public QWidget {
    Q_OBJECT
public:
    // How often a three-mode keyboard's battery is read again.
    static constexpr qint64 kBatteryRefreshMs = 60000;

    DeviceTopBar(UiContext& context, QWidget* parent = nullptr);
    ~DeviceTopBar() override;

    // Starts the battery refresh (when the keyboard is a three-mode one) and shows the state.
    void startRefresh();
    QToolButton* fullScreenButton() const { return m_fullScreen; }
    QString modeText() const;

private:
    void refresh();
    void toggleFullScreen();
    void scheduleRefresh();
    QCoro::Task<void> readBattery();

    UiContext& m_context;
    QWidget* m_threeMode;
    QLabel* m_modeIcon;
    QLabel* m_mode;
    QLabel* m_batteryIcon = nullptr;
    QLabel* m_battery;
    QToolButton* m_fullScreen;
    TimerId m_timer = 0;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
