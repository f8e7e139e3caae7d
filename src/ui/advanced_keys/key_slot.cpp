/*
 * A square box that shows one key code and reports what the user wants done with it. Drops and
 * clicks only emit codeChosen or deleteRequested; the box keeps its old code until its owner calls
 * setCode(). Hover is reported too, so that an owner can show the delete control on several boxes
 * at once. Code 0 means empty throughout.
 */
#include "ui/advanced_keys/key_slot.h"

#include "ui/key_glyph_icons.h"
#include "ui/keyboard/key_drag.h"
#include "ui/theme.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace vantrel::ui {

KeySlot::KeySlot(keys::MessageLookup messages, QWidget* parent)
    : QWidget(parent), m_messages(std::move(messages)) {
    setObjectName(QStringLiteral("keySlot"));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
}

// Emits nothing, so an owner can call it from its own codeChosen handler without a loop. Emptying
// the box also drops the delete control, which would otherwise stay over an empty box.
void KeySlot::setCode(int code) {
    if (code == m_code)
        return;
    m_code = code;
    if (code == 0)
        m_deleteShown = false;
    setToolTip(code ? keys::keyTooltip(keys::KeyCode(code), m_messages) : QString());
    update();
}

void KeySlot::setDeleteShown(bool shown) {
    // An empty box never shows the control, whatever the caller asks. This is settled before the
    // comparison, so such a request causes no repaint.
    shown = shown && m_code != 0;
    if (shown == m_deleteShown)
        return;
    m_deleteShown = shown;
    update();
}

QRect KeySlot::deleteRect() const {
    // The top right corner, in widget pixels: x 44 to 62 and y 2 to 20 for a box 64 wide. Painting
    // and hit testing share it.
    return {width() - 20, 2, 18, 18};
}

void KeySlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor accent(QString::fromLatin1(kAccentColour));
    // A dashed outline marks an empty box, and a thicker accent outline a drag that can be
    // dropped.
    painter.setPen(QPen(m_dropHover ? accent : QColor(0x70, 0x70, 0x70), m_dropHover ? 2 : 1,
                        m_code ? Qt::SolidLine : Qt::DashLine));
    painter.setBrush(m_code ? QColor(0x29, 0x2a, 0x2e) : QColor(0x1f, 0x20, 0x24));
    painter.drawRoundedRect(box, 8, 8);
    if (m_code) {
        const keys::KeyFace face = keys::editorFace(keys::KeyCode(m_code));
        if (face.type == keys::KeyFace::Type::Glyph) {
            const int side = int(box.height() * 0.5);
            const QRect glyph(int(box.center().x()) - side / 2, int(box.center().y()) - side / 2,
                              side, side);
            keyGlyphIcon(face.text).paint(&painter, glyph);
        } else {
            QFont font = painter.font();
            // Labels of more than four characters get the smaller font to help them fit; they may
            // also wrap.
            font.setPixelSize(face.text.size() > 4 ? 11 : 15);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(QColor(0xff, 0xff, 0xff));
            painter.drawText(box.adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap,
                             face.text);
        }
    } else {
        painter.setPen(QColor(0x6a, 0x6c, 0x72));
        QFont font = painter.font();
        font.setPixelSize(22);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("+"));
    }
    if (m_deleteShown) {
        const QRectF cross = deleteRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xef, 0x4f, 0x4f));
        painter.drawEllipse(cross);
        painter.setPen(QPen(Qt::white, 1.6));
        const QRectF inner = cross.adjusted(5, 5, -5, -5);
        painter.drawLine(inner.topLeft(), inner.bottomRight());
        painter.drawLine(inner.topRight(), inner.bottomLeft());
    }
}

void KeySlot::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the box before letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Tested before the ordinary click, because the control lies inside the box.
    if (m_deleteShown && deleteRect().contains(event->position().toPoint())) {
        emit deleteRequested();
        return;
    }
    if (m_code == 0) {
        // Nothing is emitted when no callback is set, when it returns no selection or when the
        // selected code is 0. The first test matters because calling an empty std::function
        // throws.
        if (const auto selected = m_selected ? m_selected() : std::nullopt; selected && *selected)
            emit codeChosen(*selected);
        return;
    }
    // With the delete control in use, a click elsewhere on a filled box is ignored.
    if (!m_deleteOnHover)
        emit codeChosen(0);
}

void KeySlot::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (m_deleteOnHover)
        setDeleteShown(true);
    // Emitted after the box's own handling, so a connected owner that calls setDeleteShown() has
    // the last word.
    emit hoverChanged(true);
}

void KeySlot::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_deleteOnHover)
        setDeleteShown(false);
    emit hoverChanged(false);
}

void KeySlot::dragEnterEvent(QDragEnterEvent* event) {
    // Left unaccepted, a drag without a key code brings no drop and no highlight.
    if (!carriesKeyCode(event->mimeData()))
        return;
    m_dropHover = true;
    update();
    event->acceptProposedAction();
}

void KeySlot::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropHover = false;
    update();
}

void KeySlot::dropEvent(QDropEvent* event) {
    // A drop arrives without a leave event, so the highlight has to be cleared here as well, even
    // if no code can be read.
    m_dropHover = false;
    update();
    const auto code = keyCodeOf(event->mimeData());
    if (!code)
        return;
    event->acceptProposedAction();
    emit codeChosen(*code);
}

} // namespace vantrel::ui
