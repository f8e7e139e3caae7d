#pragma once

// The END editor: the press box and the release box with its delay (a DelaySlider of 0 to
// 50 ms). The boxes are not emptied by a click: a delete control, shown while the pointer is
// over a filled box, empties both.

#include "ui/advanced_keys/advanced_editor.h"

namespace vantrel::ui {

class EndEditor : public AdvancedEditor {
    Q_OBJECT
public:
    EndEditor(EditorContext& context, QWidget* parent = nullptr);
    void refresh() override;
    void retranslate() override;

    KeySlot* pressSlot() const { return m_press; }
    KeySlot* releaseSlot() const { return m_release; }
    QPushButton* delayLink() const { return m_delay; }

private:
    void showDelete(bool shown);

    QLabel* m_pressTitle;
    QLabel* m_releaseTitle;
    QLabel* m_delayLabel;
    QLabel* m_pressSpacer;
    QPushButton* m_delay;
    KeySlot* m_press;
    KeySlot* m_release;
};

} // namespace vantrel::ui
