#pragma once

// What the top bar shows of a three-mode keyboard's connection and battery: the mode's icon,
// colour and name ("USB", "2.4G", "蓝牙1" … "蓝牙3"; any other mode as "USB"), and the battery's
// icon (low, high, full, each with a charging variant), colour and text.

#include <QColor>
#include <QPixmap>
#include <QString>

namespace vantrel::ui {

struct ModeBadge {
    QString icon; // theme icon name
    QColor colour;
    QString text;
};
ModeBadge modeBadge(int mode);

enum class BatteryLevel { Low, High, Full, Unknown };
BatteryLevel batteryLevelOf(int percent);
// "57%", or "57% 充电中" while charging.
QString batteryText(int percent, bool charging);
// A battery outline filled to its level, in green while charging (with a bolt), else white.
QPixmap batteryPixmap(BatteryLevel level, bool charging, int size);
// The theme icon `name` drawn in `colour`.
QPixmap tintedIcon(const QString& name, const QColor& colour, int size);

} // namespace vantrel::ui
