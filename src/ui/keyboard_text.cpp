/*
 * Makes keyboard text printable before measuring or cutting it, so the limits apply to what is
 * really shown.
 */
#include "ui/keyboard_text.h"

#include "device/printable_text.h"

#include <QFontMetrics>
#include <QLabel>

namespace vantrel::ui {

void showKeyboardText(QLabel& label, const QString& text, int maxWidth, const QString& prefix) {
    const QString visible = printable(text);
    const QFontMetrics metrics(label.font());
    const int room = std::max(0, maxWidth - metrics.horizontalAdvance(prefix));
    const QString shown = metrics.elidedText(visible, Qt::ElideMiddle, room);
    label.setText(prefix + shown);
    // The tooltip is set only when something was cut.
    label.setToolTip(shown == visible ? QString() : visible);
}

QString shortKeyboardText(const QString& text, int maxChars) {
    const QString visible = printable(text);
    if (visible.size() <= maxChars || maxChars < 3)
        return visible;
    // The ellipsis takes one character: with maxChars 6, head is 2 and tail 3, so "ABCDEFGHIJ"
    // becomes "AB…HIJ".
    const int head = (maxChars - 1) / 2;
    const int tail = maxChars - 1 - head;
    return visible.left(head) + QChar(0x2026) + visible.right(tail);
}

} // namespace vantrel::ui
