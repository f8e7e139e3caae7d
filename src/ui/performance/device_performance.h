#pragma once

// The performance page: the keyboard drawing with the selection shortcuts, and
// four tabs — trigger travel, dead zones, the switch model and calibration. The
// caps show what the current tab edits; the editors show the last selected key
// and write every change to all selected keys.

#include "device/flow_owner.h"
#include "features/performance/switch_library.h"
#include "features/performance/travel_change.h"
#include "ui/performance/travel_edit_rules.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QStackedWidget;
class QTabBar;

namespace vantrel::ui {

struct UiContext;
class DeviceCalibrationMode;
class DeviceKeyboard;
class DevicePerformanceForm;
class KeyboardHint;
class KeySelectionButtons;
class PerformanceDeadZone;
class PerformanceTrigger;

class DevicePerformance : public QWidget {
    Q_OBJECT
public:
    explicit DevicePerformance(UiContext& context, QWidget* parent = nullptr);
    ~DevicePerformance() override;

    // "triggerSetting", "deadZoneSetting", "axisSettingTab" or
    // "calibrationSetting".
    QString currentTab() const;
    void setCurrentTab(const QString& tab);

    QTabBar* tabBar() const { return m_tabBar; }
    DeviceKeyboard* keyboard() const { return m_keyboard; }
    KeySelectionButtons* selectionButtons() const { return m_selectionButtons; }
    KeyboardHint* hint() const { return m_hint; }
    PerformanceTrigger* trigger() const { return m_trigger; }
    PerformanceDeadZone* deadZone() const { return m_deadZone; }
    DevicePerformanceForm* switchChooser() const { return m_form; }
    DeviceCalibrationMode* calibration() const { return m_calibration; }

    // The selected key positions in selection order.
    std::vector<std::pair<int, int>> selectedKeys() const;
    // The bounds of the trigger travels for the selection now.
    TriggerBounds triggerBounds() const;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTabChanged(int index);
    void onCalibrationLock(bool active);
    void showSelectedKey();
    void refreshCaps();
    QCoro::Task<void> write(TravelChange change);
    QCoro::Task<void> attach(OfferedSwitch offered);
    // A write ended: a failure is shown, and the editors show what the keys hold now.
    void showWriteOutcome(const std::exception_ptr& failure);
    void retranslate();

    UiContext& m_context;
    QTabBar* m_tabBar;
    DeviceKeyboard* m_keyboard;
    KeySelectionButtons* m_selectionButtons;
    KeyboardHint* m_hint;
    QStackedWidget* m_editors;
    PerformanceTrigger* m_trigger;
    PerformanceDeadZone* m_deadZone;
    DevicePerformanceForm* m_form;
    DeviceCalibrationMode* m_calibration;
    // Last member: cancelled first, while the rest of the widget stands.
    // What the editors show, so that a key map change elsewhere (lighting colours, another
    // layer's codes) does not overwrite a value being typed.
    struct ShownKey {
        std::vector<std::pair<int, int>> keys;
        std::vector<TravelRecord> travels;
        TriggerBounds bounds;
        bool operator==(const ShownKey&) const = default;
    };
    std::optional<ShownKey> m_shown;
    FlowOwner m_flows;
};

} // namespace vantrel::ui
