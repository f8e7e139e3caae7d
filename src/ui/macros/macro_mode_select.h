#pragma once

// The "Macro Setting" column: the selected slot's name and its six play modes, the four click
// modes with the repeat field in the chosen one ("--" in the others).

#include <QWidget>
#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vantrel::ui {

struct UiContext;

class MacroModeSelect : public QWidget {
    Q_OBJECT
public:
    static constexpr int kModeCount = 6;

    explicit MacroModeSelect(UiContext& context, QWidget* parent = nullptr);

    void setSlotName(const QString& name);
    // On a narrow page the end of a sentence may wrap.
    void setCompact(bool compact);
    // The width the choices take with no sentence wrapped.
    int wideWidth() const;
    // The slot's mode and stored repeat count (0 and 65535 show as 1).
    void setMode(int mode, int repNum);
    int mode() const;
    int repeat() const;
    // While recording the choices and the field take no input.
    void setRecording(bool recording);

    QRadioButton* choice(int mode) const { return m_choices[std::size_t(mode)]; }
    QLineEdit* repeatField(int mode) const { return m_fields[std::size_t(mode)]; }

signals:
    // A mode was clicked or the repeat field left: the mode and the cleaned repeat count.
    void changed(int mode, int repeat);

private:
    void showFieldOf(int mode);
    void commit();
    void retranslate();

    UiContext& m_context;
    QLabel* m_title;
    QLabel* m_keySelect;
    QLabel* m_slotName;
    QLabel* m_modeTitle;
    QButtonGroup* m_group;
    std::array<QRadioButton*, kModeCount> m_choices{};
    std::array<QLineEdit*, kModeCount> m_fields{}; // click modes only
    std::array<QLabel*, kModeCount> m_dashes{};    // click modes only
    std::array<QLabel*, kModeCount> m_tails{};     // "，re-click: ignored" …
    int m_repeat = 1;
};

} // namespace vantrel::ui
