#pragma once

// The gamepad page ("handle" menu): the keyboard drawing, and one tab with the gamepad mode's
// switch, the controller style, and the gamepad buttons of the shown style to drag onto keys.
// Opening the page reads the gamepad state; the mode changes run in `GamepadModeChange`.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QGraphicsOpacityEffect;
class QLabel;
class QTabWidget;

namespace vantrel {
class GamepadModeChange;
}

namespace vantrel::ui {

struct UiContext;
class CodeListPalette;
class DeviceKeyboard;
class MessageDialog;
class ToggleSwitch;

class GamepadPage : public QWidget {
    Q_OBJECT
public:
    explicit GamepadPage(UiContext& context, QWidget* parent = nullptr);
    ~GamepadPage() override;

    ToggleSwitch* modeSwitch() const { return m_switch; }
    QComboBox* styleSelect() const { return m_style; }
    CodeListPalette* palette() const { return m_palette; }
    GamepadModeChange& modeChange() { return *m_change; }
    // The open or close question while it is open, else null.
    MessageDialog* dialog() const { return m_dialog; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSettings();
    void refresh();
    void fitPalette();
    void retranslate();
    void onSwitchClicked(bool on);
    void onStyleChosen(int index);
    void showSwitch(bool on);
    void ask(bool opening);
    QCoro::Task<void> readState();
    QCoro::Task<void> dropCode(int row, int col, int code);

    UiContext& m_context;
    GamepadModeChange* m_change;
    DeviceKeyboard* m_keyboard;
    QTabWidget* m_tabs;
    QLabel* m_modeTitle;
    QLabel* m_help;
    ToggleSwitch* m_switch;
    QLabel* m_styleTitle;
    QComboBox* m_style;
    QGraphicsOpacityEffect* m_styleFade;
    QLabel* m_globalTip;
    QLabel* m_dragTip;
    CodeListPalette* m_palette;
    QWidget* m_paletteFrame;
    QPointer<MessageDialog> m_dialog;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
