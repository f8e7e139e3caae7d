#pragma once

// The MPT editor: three key boxes side by side, each with a slider and a number field for its
// depth. Depths that do not rise bring a warning, at most once per 800 ms.

#include "ui/advanced_keys/advanced_editor.h"

#include <array>

class QDoubleSpinBox;
class QSlider;

namespace vantrel::ui {

class MptEditor : public AdvancedEditor {
    Q_OBJECT
public:
    MptEditor(EditorContext& context, QWidget* parent = nullptr);
    void refresh() override;
    void retranslate() override {}

    KeySlot* slotAt(int i) const { return m_slots[std::size_t(i)]; }
    QDoubleSpinBox* depthField(int i) const { return m_fields[std::size_t(i)]; }
    QSlider* depthSlider(int i) const { return m_sliders[std::size_t(i)]; }
    // Shows the warning when the depths do not rise (subject to the 800 ms limit).
    void warnUnlessRising();

private:
    void setDepth(std::size_t i, double mm);

    std::array<KeySlot*, 3> m_slots{};
    std::array<QSlider*, 3> m_sliders{};
    std::array<QDoubleSpinBox*, 3> m_fields{};
    advanced::NoticeLimit m_warning;
};

} // namespace vantrel::ui
