#pragma once

// The SOCD and RS editors: the output codes of key A and key B and the delay (a DelaySlider of 0
// to 50 ms); the SOCD editor also offers the four resolution modes in `SocdMode` order.

#include "ui/advanced_keys/advanced_editor.h"

#include <array>

class QGridLayout;

namespace vantrel::ui {

class PairEditor : public AdvancedEditor {
    Q_OBJECT
public:
    enum class Kind { Socd, Rs };
    PairEditor(Kind kind, EditorContext& context, QWidget* parent = nullptr);
    void refresh() override;
    void retranslate() override;

    KeySlot* keySlot(int i) const { return m_slots[std::size_t(i)]; }
    // SOCD only; null for RS.
    QPushButton* modeButton(int mode) const { return m_modes[std::size_t(mode)]; }
    QPushButton* delayLink() const { return m_delay; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    advanced::PairInfo& info() const;

    Kind m_kind;
    QGridLayout* m_modeGrid = nullptr;
    std::array<QPushButton*, 4> m_modes{};
    std::array<QLabel*, 2> m_titles{};
    std::array<KeySlot*, 2> m_slots{};
    QLabel* m_delayLabel;
    QPushButton* m_delay;
};

} // namespace vantrel::ui
