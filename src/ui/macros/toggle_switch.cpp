/*
 * Paints an on/off pill from the checked, enabled and focus state that QAbstractButton keeps, so
 * clicks and keys need no code here.
 */
#include "ui/macros/toggle_switch.h"

#include "ui/theme.h"

#include <QPainter>

namespace vantrel::ui {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    // At least 18 pixels high and twice as wide: a font height of 14 gives 36 by 18.
    const int height = std::max(18, fontMetrics().height());
    return {height * 2, height};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    QColor fill =
        isChecked() ? QColor(QString::fromLatin1(kAccentColour)) : QColor(0x45, 0x47, 0x4d);
    if (!isEnabled())
        fill = fill.darker(160);
    painter.setPen(hasFocus() ? QPen(QColor(0xff, 0xd2, 0x4a), 1.5) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 4;
    // In a 36 by 18 widget the track spans 1 to 35 and the knob is 12 wide, so its left edge
    // stands at 3 when off and at 21 when on.
    const double left = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0x8c, 0x8e, 0x95));
    painter.drawEllipse(QRectF(left, track.top() + 2, knob, knob));
}

} // namespace vantrel::ui
