#pragma once

// Carries the drags a test starts to a chosen point, as the platform's drag loop would: enter,
// move and drop events for the widget under the point that accepts drops. (The offscreen
// platform ends every drag at once.)

#include "ui/keyboard/key_drag.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace vantrel::ui {

class DragDriver {
public:
    DragDriver() {
        setDragLoop([this](QDrag& drag) { return carry(drag); });
    }
    ~DragDriver() { setDragLoop({}); }
    DragDriver(const DragDriver&) = delete;
    DragDriver& operator=(const DragDriver&) = delete;

    // Where the next drags end: `point` in `widget`'s coordinates.
    void aimAt(QWidget* widget, QPoint point) {
        m_target = widget;
        m_point = point;
    }

    int drags = 0;
    QPixmap lastPicture;
    Qt::DropAction lastAction = Qt::IgnoreAction;

private:
    Qt::DropAction carry(QDrag& drag) {
        ++drags;
        lastPicture = drag.pixmap();
        lastAction = Qt::IgnoreAction;
        if (!m_target)
            return lastAction;
        QWidget* window = m_target->window();
        const QPoint global = m_target->mapToGlobal(m_point);
        QWidget* receiver = window->childAt(window->mapFromGlobal(global));
        while (receiver && !receiver->acceptDrops())
            receiver = receiver->parentWidget();
        if (!receiver)
            return lastAction;
        const QPoint local = receiver->mapFromGlobal(global);
        const Qt::DropActions actions = drag.supportedActions();
        QDragEnterEvent enter(local, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &enter);
        if (!enter.isAccepted())
            return lastAction;
        QDragMoveEvent move(local, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(receiver, &leave);
            return lastAction;
        }
        QDropEvent drop(QPointF(local), actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &drop);
        if (drop.isAccepted())
            lastAction = drop.dropAction();
        return lastAction;
    }

    QPointer<QWidget> m_target;
    QPoint m_point;
};

} // namespace vantrel::ui
