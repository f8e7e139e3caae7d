#pragma once

// The TGL editor: one box "Click and Hold Trigger" with the key code; no time control.

#include "ui/advanced_keys/advanced_editor.h"

namespace vantrel::ui {

class TglEditor : public AdvancedEditor {
    Q_OBJECT
public:
    TglEditor(EditorContext& context, QWidget* parent = nullptr);
    void refresh() override;
    void retranslate() override;
    KeySlot* codeSlot() const { return m_slot; }

private:
    QLabel* m_title;
    KeySlot* m_slot;
};

} // namespace vantrel::ui
