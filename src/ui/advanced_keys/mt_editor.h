#pragma once

// The MT editor: the tap box ("Click Trigger", shorter than the time) and the hold box ("Long
// Press Trigger", longer than it); either time opens the DelaySlider "Trigger Time".

#include "ui/advanced_keys/advanced_editor.h"

namespace vantrel::ui {

class MtEditor : public AdvancedEditor {
    Q_OBJECT
public:
    MtEditor(EditorContext& context, QWidget* parent = nullptr);
    void refresh() override;
    void retranslate() override;

    KeySlot* tapSlot() const { return m_tap; }
    KeySlot* holdSlot() const { return m_hold; }
    QPushButton* delayLink() const { return m_tapDelay; }

private:
    void editDelay();

    QLabel* m_tapTitle;
    QLabel* m_holdTitle;
    QLabel* m_tapLess;
    QLabel* m_holdMore;
    QPushButton* m_tapDelay;
    QPushButton* m_holdDelay;
    KeySlot* m_tap;
    KeySlot* m_hold;
};

} // namespace vantrel::ui
