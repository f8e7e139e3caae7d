#pragma once

// The combination tab of the key remapping page: modifiers and one associated key make a
// combination code that is written to the first selected key of the drawing.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace vantrel::ui {

struct UiContext;
class PaletteKeyboard;

class DeviceConfigCustomKeyCombine : public QWidget {
    Q_OBJECT
public:
    explicit DeviceConfigCustomKeyCombine(UiContext& context, QWidget* parent = nullptr);
    ~DeviceConfigCustomKeyCombine() override;

    // The toggle of a modifier bit (keys::ModifierBit).
    QPushButton* modifierButton(int bit) const;
    QPushButton* applyButton() const { return m_apply; }
    PaletteKeyboard* palette() const { return m_palette; }
    std::optional<int> associatedKey() const { return m_associated; }
    int modifierMask() const;
    // What the trigger box shows: "combine" for a combination, the label, the number or "-".
    QString triggerText() const { return m_triggerText; }

    // Fits the editor into `width` pixels: columns side by side, or stacked when narrow.
    void fitWidth(int width);

    // Checks and writes the combination (the apply button).
    QCoro::Task<void> apply();

private:
    void setAssociated(std::optional<int> code);
    void resetModifiers();
    void refreshTrigger();

    UiContext& m_context;
    QBoxLayout* m_layout;
    QWidget* m_left;
    QWidget* m_right;
    bool m_narrow = false;
    std::array<QPushButton*, 4> m_modifiers{};
    PaletteKeyboard* m_palette;
    QLabel* m_trigger;
    QString m_triggerText;
    QPushButton* m_apply;
    std::optional<int> m_associated;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

// The first selected position of the drawing, when any.
std::optional<std::pair<int, int>> firstSelectedPosition(const QStringList& activeKeys);

} // namespace vantrel::ui
