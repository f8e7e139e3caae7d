#pragma once

// The DKS editor: the two travels of the stroke (each opens a DelaySlider), four key boxes and
// each box's row of seven toggles.

#include "ui/advanced_keys/advanced_editor.h"

#include <array>

namespace vantrel::ui {

class DksToggleRow;

class DksEditor : public AdvancedEditor {
    Q_OBJECT
public:
    DksEditor(EditorContext& context, QWidget* parent = nullptr);
    void refresh() override;
    void retranslate() override;

    KeySlot* slotAt(int i) const { return m_slots[std::size_t(i)]; }
    DksToggleRow* togglesAt(int i) const { return m_toggles[std::size_t(i)]; }
    // The press heading's first and second travel, the release heading's second and first.
    QPushButton* travelLink(int i) const { return m_links[std::size_t(i)]; }

private:
    void editTravel(bool first);

    QLabel* m_press;
    QLabel* m_release;
    std::array<QPushButton*, 4> m_links{};
    std::array<KeySlot*, 4> m_slots{};
    std::array<DksToggleRow*, 4> m_toggles{};
};

} // namespace vantrel::ui
