/*
 * Draws a palette key for one macro slot and paints a count badge over it. Setting a new count
 * stores it and schedules the repaint that shows it.
 */
#include "ui/macros/macro_chip.h"

#include "ui/theme.h"

#include <QPainter>

namespace vantrel::ui {

namespace {
constexpr int kFirstMacroCode = 0xF500;
constexpr QSize kChipDesignSize{64, 44};
} // namespace

int macroKeyCode(int slot) {
    return kFirstMacroCode + slot;
}

MacroChip::MacroChip(int slot, QWidget* parent)
    : PaletteKey(keys::KeyCode(macroKeyCode(slot)), true, parent), m_slot(slot) {
    setObjectName(QStringLiteral("macroChip"));
    setDesignSize(kChipDesignSize);
}

void MacroChip::setCount(int count) {
    if (count == m_count)
        return;
    m_count = count;
    // The tooltip carries the exact number, which the badge shortens to 999+ from 1000 on.
    setToolTip(count > 0 ? QString::number(count) : QString());
    update();
}

void MacroChip::paintEvent(QPaintEvent* event) {
    // The base paints first so that the badge lies on top.
    PaletteKey::paintEvent(event);
    if (m_count <= 0)
        return;
    // The badge sits inside the chip's top right corner, so it is never clipped.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    // A chip 44 pixels high gets 11-pixel text; any chip under 36 gets 8.
    small.setPixelSize(std::max(8, height() / 4));
    small.setBold(true);
    painter.setFont(small);
    const QString text = m_count > 999 ? QStringLiteral("999+") : QString::number(m_count);
    const QFontMetrics metrics(small);
    const int badgeHeight = metrics.height();
    // At least as wide as high, so a single digit sits in a circle and longer text in a pill.
    const int badgeWidth = std::max(badgeHeight, metrics.horizontalAdvance(text) + 6);
    const QRect badge(width() - badgeWidth - 2, 2, badgeWidth, badgeHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QString::fromLatin1(kAccentColour)));
    painter.drawRoundedRect(badge, badgeHeight / 2.0, badgeHeight / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
}

} // namespace vantrel::ui
