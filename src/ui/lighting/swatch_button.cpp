/*
 * Makes a fixed-size checkable button whose look comes entirely from one style sheet template with
 * the background filled in. Entry 0 gets its sheet in the constructor; the others have none until
 * setColourText() is called.
 */
#include "ui/lighting/swatch_button.h"


namespace vantrel::ui {

namespace {
constexpr int kSide = 30;
const QString kSwatchSheet = QStringLiteral(
    "QPushButton { background: %1; border: 2px solid #3a3c42; border-radius: 6px; padding: 0; }"
    "QPushButton:hover { border-color: #9a9ca3; }"
    "QPushButton:checked { border: 3px solid #ffffff; }");
const QString kRainbow = QStringLiteral(
    "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #ff3b3b, stop:0.2 #ffb13b, stop:0.4 #f4ff3b, "
    "stop:0.6 #3bff7a, stop:0.8 #3b8bff, stop:1 #b23bff)");
} // namespace

SwatchButton::SwatchButton(int entry, QWidget* parent) : QPushButton(parent), m_entry(entry) {
    setObjectName(QStringLiteral("lightingSwatch"));
    setCheckable(true);
    setAutoExclusive(false);
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    if (entry == 0)
        setStyleSheet(kSwatchSheet.arg(kRainbow));
}

void SwatchButton::setColourText(const QString& colour) {
    // Setting a style sheet makes Qt restyle the widget, so an unchanged colour skips it.
    if (m_entry != 0 && colour != m_colour)
        setStyleSheet(kSwatchSheet.arg(colour));
    m_colour = colour;
}

} // namespace vantrel::ui
