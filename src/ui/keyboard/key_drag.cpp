/*
 * Packs a key code into a drag's MIME data as decimal text and reads it back on the drop side.
 * Both directions share mimeType(), so they cannot drift apart.
 */
#include "ui/keyboard/key_drag.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

namespace vantrel::ui {

namespace {

// Holds an empty function until setDragLoop() fills it, and dragKeyCode() then falls through to
// exec().
DragLoop& dragLoop() {
    static DragLoop loop;
    return loop;
}

QString mimeType() {
    return QString::fromLatin1(kKeyCodeMimeType);
}

} // namespace

bool carriesKeyCode(const QMimeData* mime) {
    return keyCodeOf(mime).has_value();
}

std::optional<int> keyCodeOf(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(mimeType()))
        return std::nullopt;
    bool ok = false;
    const int code = QString::fromLatin1(mime->data(mimeType())).toInt(&ok);
    // "12" reads as 12, while "-1", "x" or empty data counts as no key code.
    if (!ok || code < 0)
        return std::nullopt;
    return code;
}

Qt::DropAction dragKeyCode(QWidget* source, int code, const QPixmap& picture, QPoint hotSpot) {
    auto* mime = new QMimeData;
    mime->setData(mimeType(), QByteArray::number(code));
    // Qt deletes the drag itself once its loop has ended.
    auto* drag = new QDrag(source);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    drag->setHotSpot(hotSpot);
    if (const DragLoop& loop = dragLoop()) {
        const Qt::DropAction action = loop(*drag);
        // exec() never runs on this path, so the drag, which owns its MIME data, has to be
        // released here.
        drag->deleteLater();
        return action;
    }
    return drag->exec(Qt::CopyAction);
}

void setDragLoop(DragLoop loop) {
    dragLoop() = std::move(loop);
}

} // namespace vantrel::ui
