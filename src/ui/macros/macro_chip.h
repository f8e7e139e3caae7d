#pragma once

// A chip of the macro list: the macro key code's label ("M0" …), highlighted while its slot is
// the selected one, with a badge counting the slot's actions when it has any. A press or a drag
// picks its code, so that dropping it on a key cap binds the macro there.

#include "ui/custom_key/palette_key.h"

namespace vantrel::ui {

class MacroChip : public PaletteKey {
    Q_OBJECT
public:
    MacroChip(int slot, QWidget* parent = nullptr);

    int slot() const { return m_slot; }
    // Actions shown in the badge; 0 shows none.
    void setCount(int count);
    int count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_slot;
    int m_count = 0;
};

// The key code of the macro in `slot`: 0xF500 + slot.
int macroKeyCode(int slot);

} // namespace vantrel::ui
