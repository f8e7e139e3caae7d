#pragma once

// The key remapping page: the keyboard drawing with the layer, system and restore buttons, and
// below it the palette of key codes in tabs.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <array>
#include <memory>

class QPushButton;
class QScrollArea;
class QTabWidget;

namespace vantrel::ui {

struct UiContext;
class CodeListPalette;
class DeviceConfigCustomKeyCombine;
class DeviceKeyboard;
class KeyboardFrame;
class KeyboardHint;
class MessageDialog;

class DeviceConfigCustomKey : public QWidget {
    Q_OBJECT
public:
    explicit DeviceConfigCustomKey(UiContext& context, QWidget* parent = nullptr);
    ~DeviceConfigCustomKey() override;

    DeviceKeyboard* keyboard() const { return m_keyboard; }
    QTabWidget* tabs() const { return m_tabs; }
    // The page of a tab id (0-7); null while the tab is not offered.
    QWidget* tabPage(int id) const;
    CodeListPalette* lightingPalette() const { return m_lighting; }
    DeviceConfigCustomKeyCombine* combinationEditor() const { return m_combine; }
    QPushButton* layerButton(int layer) const;
    QPushButton* systemButton(const QString& type) const;
    QPushButton* restoreButton() const;

    // Re-reads what decides the gated tabs, the lighting codes and the restore button.
    void refreshGates();

    // A key code dropped on a key cap (the drawing's drop).
    QCoro::Task<void> dropCode(int row, int col, int code);
    // The restore button: asks for confirmation, then restores (see restore()).
    void askRestore();
    // Writes every factory default back (both systems, every layer) and reads the layer again.
    QCoro::Task<void> restore();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPalette(int id, int width);
    void buildTabs();
    void pick(int code);
    // A palette key activated (click, Enter, Space): picked, and written to the selected cap.
    void assignToSelected(int code);
    void refreshPicked();
    void askSystemSwitch(const QString& type);
    QCoro::Task<void> switchTo(QString type);
    QCoro::Task<void> writePicked();
    void retranslate();

    UiContext& m_context;
    DeviceKeyboard* m_keyboard;
    QTabWidget* m_tabs;
    std::array<QWidget*, 8> m_tabPages{};
    std::array<QScrollArea*, 8> m_tabFrames{};
    CodeListPalette* m_lighting = nullptr;
    DeviceConfigCustomKeyCombine* m_combine = nullptr;
    KeyboardFrame* m_frame;
    KeyboardHint* m_hint;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
