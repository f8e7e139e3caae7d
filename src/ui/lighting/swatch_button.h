#pragma once

// A palette swatch of the lighting form (the form decides what a click does: choose it, or edit
// the colour of the one in use). Swatch 0 stands for the multicolour choice and shows a rainbow.

#include <QPushButton>

namespace vantrel::ui {

class SwatchButton : public QPushButton {
    Q_OBJECT
public:
    SwatchButton(int entry, QWidget* parent = nullptr);
    int entry() const { return m_entry; }
    // The swatch's colour as "#rrggbb" (ignored for the multicolour swatch).
    void setColourText(const QString& colour);

private:
    int m_entry;
    QString m_colour;
};

} // namespace vantrel::ui
