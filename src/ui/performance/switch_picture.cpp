#include "ui/performance/switch_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel::ui {

SwitchPicture::SwitchPicture(const QColor& stem, QWidget* parent)
    : QWidget(parent), m_stem(stem.isValid() ? stem : QColor(0xff, 0xff, 0xff)) {
    setObjectName(QStringLiteral("switchPicture"));
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SwitchPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    // Stem: a cross-shaped post in the switch colour on top of the housing.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_stem);
    painter.drawRoundedRect(QRectF(w * 0.42, h * 0.10, w * 0.16, h * 0.30), 2, 2);
    painter.drawRoundedRect(QRectF(w * 0.32, h * 0.18, w * 0.36, h * 0.10), 2, 2);
    // Upper housing: a trapezoid, translucent like most switch tops.
    QPainterPath top;
    top.moveTo(w * 0.22, h * 0.34);
    top.lineTo(w * 0.78, h * 0.34);
    top.lineTo(w * 0.90, h * 0.62);
    top.lineTo(w * 0.10, h * 0.62);
    top.closeSubpath();
    painter.setBrush(QColor(0xb8, 0xbc, 0xc6, 170));
    painter.setPen(QPen(QColor(0xe6, 0xe7, 0xea, 200), 1));
    painter.drawPath(top);
    // Lower housing and the two pins.
    painter.setBrush(QColor(0x3a, 0x3c, 0x42));
    painter.drawRoundedRect(QRectF(w * 0.08, h * 0.62, w * 0.84, h * 0.20), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xc9, 0xa2, 0x4a));
    painter.drawRect(QRectF(w * 0.30, h * 0.82, w * 0.05, h * 0.12));
    painter.drawRect(QRectF(w * 0.62, h * 0.82, w * 0.05, h * 0.12));
}

} // namespace vantrel::ui
