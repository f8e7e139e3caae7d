#pragma once

// The device panel of the device page: picture, name, state, serial number and the switcher
// between keyboards (with "Add Device").

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QComboBox;
class QLabel;

namespace vantrel::ui {

struct UiContext;

// Fixed notices of the device switcher.
inline constexpr auto kDeviceAddedText = "添加新设备成功";

class DevicePanel : public QWidget {
    Q_OBJECT
public:
    DevicePanel(UiContext& context, QWidget* parent = nullptr);
    QComboBox* switcher() const { return m_switcher; }

    void refresh();
    // Draws the product picture this wide (it follows the side pane).
    void setPictureWidth(int width);

private:
    void retranslate();
    void fillSwitcher();
    void onSwitcherChosen(int index);
    QCoro::Task<void> addDevice();
    QCoro::Task<void> switchTo(QString id);

    UiContext& m_context;
    QLabel* m_picture;
    QLabel* m_name;
    QLabel* m_status;
    QLabel* m_sn;
    QLabel* m_switchLabel;
    QComboBox* m_switcher;
    bool m_filling = false;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;

public:
    ~DevicePanel() override { m_flows.cancel(); }
};

} // namespace vantrel::ui
