/*
 * Paints a checkable button as a pill twice as wide as it is high, with the knob on the left when
 * off and on the right when on. Clicks and the checked state come from QAbstractButton; painting
 * only reads them.
 */
#include "ui/toggle_switch.h"

#include "ui/theme.h"

#include <QPainter>

namespace vantrel::ui {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("toggleSwitch"));
    setCheckable(true);
    // The focus mark is for keyboard users: a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const {
    // A font 14 high stays at the minimum, giving 40 by 20; one 24 high gives 56 by 28.
    const int height = std::max(20, fontMetrics().height() + 4);
    return {height * 2, height};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    QColor fill =
        isChecked() ? QColor(QString::fromLatin1(kAccentColour)) : QColor(0x4a, 0x4c, 0x52);
    if (!isEnabled())
        fill.setAlpha(90);
    painter.setPen(hasFocus() ? QPen(QColor(0xff, 0xd2, 0x4a), 1.5) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // At 40 by 20 the track is 18 high and the knob 14, its left edge at 3 when off and 23 when
    // on.
    const double knob = track.height() - 4;
    const double left = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? QColor(0xff, 0xff, 0xff) : QColor(0x9a, 0x9c, 0xa3));
    painter.drawEllipse(QRectF(left, track.top() + 2, knob, knob));
}

} // namespace vantrel::ui
