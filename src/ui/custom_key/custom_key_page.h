#pragma once

// The key remapping page: the keyboard drawing with the layer, system and restore buttons, and
// below it the palette of key codes in tabs.

#include <QCoro/QCoroTask>
#include <QWidget>
#include <array>
#include <memory>

class QBoxLayout;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QTabWidget;

namespace vantrel::ui {

struct UiContext;
class CodeListPalette;
class DeviceConfigCustomKeyCombine;
class DeviceKeyboard;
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
    QPushButton* layerButton(int layer) const { return m_layers[std::size_t(layer)]; }
    QPushButton* systemButton(const QString& type) const;
    QPushButton* restoreButton() const { return m_restore; }

    // Re-reads what decides the gated tabs, the lighting codes and the restore button.
    void refreshGates();

    // A key code dropped on a key cap (the drawing's drop).
    QCoro::Task<void> dropCode(int row, int col, int code);
    QCoro::Task<void> restore();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildControls();
    void arrangeControls(bool narrow);
    void fitPalette(int id, int width);
    void buildTabs();
    void addTab(int id, QWidget* page);
    void pick(int code);
    void refreshPicked();
    void refreshButtons();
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
    std::array<QPushButton*, 4> m_layers{};
    QPushButton* m_win;
    QPushButton* m_mac;
    QPushButton* m_restore;
    QBoxLayout* m_controlsLayout = nullptr;
    QBoxLayout* m_layerRow = nullptr;
    QBoxLayout* m_systemRow = nullptr;
    QSpacerItem* m_systemStretch = nullptr;
    QWidget* m_side = nullptr;
    QFrame* m_separator = nullptr;
    QWidget* m_restoreColumn = nullptr;
    bool m_narrow = false;
    KeyboardHint* m_hint;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vantrel::ui
