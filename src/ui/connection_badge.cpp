/*
 * Turns a mode number and a battery percentage into what is painted or written beside them. The
 * functions keep no state: batteryLevelOf sorts the percentage into a level and batteryPixmap
 * draws that level at the requested size. Icons in a chosen colour come from tintedIcon.
 */
#include "ui/connection_badge.h"

#include "ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel::ui {

namespace {
const QColor kUsbGreen(0x00, 0xff, 0x00);
const QColor kReceiverOrange(0xff, 0x66, 0x00);
const QColor kBluetoothBlue(0x00, 0x66, 0xff);
const QColor kPlain(0xff, 0xff, 0xff);
constexpr int kFirstBluetooth = 2;
constexpr int kLastBluetooth = 4;
} // namespace

// Modes 2 to 4 are numbered from 1 in the text, so mode 2 gives 蓝牙1 and mode 4 gives 蓝牙3. An
// unlisted mode shares the icon and text of mode 0 but is white instead of green.
ModeBadge modeBadge(int mode) {
    if (mode == 0)
        return {QStringLiteral("usb"), kUsbGreen, QStringLiteral("USB")};
    if (mode == 1)
        return {QStringLiteral("wireless"), kReceiverOrange, QStringLiteral("2.4G")};
    if (mode >= kFirstBluetooth && mode <= kLastBluetooth)
        return {QStringLiteral("bluetooth"), kBluetoothBlue,
                QStringLiteral("蓝牙%1").arg(mode - kFirstBluetooth + 1)};
    return {QStringLiteral("usb"), kPlain, QStringLiteral("USB")};
}

// The upper bounds are inclusive: 10 is Low, 11 and 80 are High, 81 is Full. Values such as -1 or
// 101 are Unknown.
BatteryLevel batteryLevelOf(int percent) {
    if (percent < 0 || percent > 100)
        return BatteryLevel::Unknown;
    if (percent <= 10)
        return BatteryLevel::Low;
    if (percent <= 80)
        return BatteryLevel::High;
    return BatteryLevel::Full;
}

QString batteryText(int percent, bool charging) {
    return charging ? QStringLiteral("%1% 充电中").arg(percent) : QStringLiteral("%1%").arg(percent);
}

QPixmap batteryPixmap(BatteryLevel level, bool charging, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = charging ? kUsbGreen : kPlain;
    // At size 24 the body runs from x 1.5 to 20.5 and the cap from 21 to 23, which leaves one
    // pixel free at the right edge.
    const QRectF body(1.5, size * 0.28, size - 5.0, size * 0.44);
    painter.setPen(QPen(colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, 2, 2);
    painter.fillRect(QRectF(body.right() + 0.5, size * 0.4, 2, size * 0.2), colour);
    // The fill shows the level, not the exact percentage. At size 24 the inner width is 15, so
    // High fills 9 pixels; Unknown fills none.
    const double share = level == BatteryLevel::Low    ? 0.15
                         : level == BatteryLevel::High ? 0.6
                         : level == BatteryLevel::Full ? 1.0
                                                       : 0.0;
    const QRectF inner = body.adjusted(2, 2, -2, -2);
    painter.fillRect(QRectF(inner.left(), inner.top(), inner.width() * share, inner.height()),
                     level == BatteryLevel::Low && !charging ? QColor(0xef, 0x6b, 0x6b) : colour);
    if (charging) {
        QPainterPath bolt;
        const QPointF c = body.center();
        bolt.moveTo(c.x() + 1, body.top() - 1);
        bolt.lineTo(c.x() - 3, c.y() + 1);
        bolt.lineTo(c.x(), c.y() + 1);
        bolt.lineTo(c.x() - 1, body.bottom() + 1);
        bolt.lineTo(c.x() + 3, c.y() - 1);
        bolt.lineTo(c.x(), c.y() - 1);
        bolt.closeSubpath();
        painter.setPen(QPen(QColor(0x17, 0x18, 0x1b), 1));
        painter.setBrush(QColor(0xff, 0xff, 0xff));
        painter.drawPath(bolt);
    }
    return pixmap;
}

QPixmap tintedIcon(const QString& name, const QColor& colour, int size) {
    QPixmap pixmap = themeIcon(name).pixmap(size, size);
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's transparency and replaces only its colour, so the fill shows just
    // where the icon was drawn.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

} // namespace vantrel::ui
