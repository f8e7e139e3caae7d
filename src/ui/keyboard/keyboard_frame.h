#pragma once

// The keyboard drawing with the controls around it: the layer buttons (a press switches the layer
// and reloads its key map), optionally the WIN/MAC buttons and a restore button. On a wide page
// the buttons stand in a column at the left and the restore button at the right; on a narrow one
// they move into rows above the drawing so that the drawing gets the whole width.

#include <QWidget>
#include <array>

class QBoxLayout;
class QFrame;
class QPushButton;
class QSpacerItem;

namespace vantrel::ui {

struct UiContext;
class DeviceKeyboard;

struct KeyboardFrameOptions {
    bool systemButtons = false;
    bool restoreButton = false;
};

class KeyboardFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLayerCount = 4;
    // Below this width the buttons move above the drawing.
    static constexpr int kNarrowWidth = 900;

    // Takes `keyboard` into the frame.
    KeyboardFrame(UiContext& context, DeviceKeyboard* keyboard, KeyboardFrameOptions options,
                  QWidget* parent = nullptr);

    QPushButton* layerButton(int layer) const { return m_layers[std::size_t(layer)]; }
    // "WIN" or "MAC"; null without system buttons.
    QPushButton* systemButton(const QString& type) const;
    QPushButton* restoreButton() const { return m_restore; }
    bool isNarrow() const { return m_narrow; }

signals:
    // A system button was pressed; the buttons keep showing the current system.
    void systemRequested(const QString& type);
    void restoreRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSide(const KeyboardFrameOptions& options);
    void arrange(bool narrow);
    void refreshButtons();
    void retranslate();

    UiContext& m_context;
    DeviceKeyboard* m_keyboard;
    QBoxLayout* m_layout;
    QWidget* m_side = nullptr;
    QBoxLayout* m_layerRow = nullptr;
    QBoxLayout* m_systemRow = nullptr;
    QFrame* m_separator = nullptr;
    QSpacerItem* m_systemStretch = nullptr;
    QWidget* m_restoreColumn = nullptr;
    std::array<QPushButton*, kLayerCount> m_layers{};
    QPushButton* m_win = nullptr;
    QPushButton* m_mac = nullptr;
    QPushButton* m_restore = nullptr;
    bool m_narrow = false;
};

} // namespace vantrel::ui
