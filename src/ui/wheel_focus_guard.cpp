#include "ui/wheel_focus_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace vantrel::ui {

bool WheelFocusGuard::changesValueOnWheel(const QWidget* widget) {
    // A scroll bar is how a scroll area scrolls: the wheel moves it without the focus.
    if (qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

bool WheelFocusGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish && changesValueOnWheel(widget)) {
        // The wheel must not hand such a widget the focus on its way past.
        if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel && changesValueOnWheel(widget) &&
               !widget->hasFocus()) {
        // Ignored, the event goes on to the parents: the scroll area under the pointer.
        event->ignore();
        return true;
    }
    return false;
}

} // namespace vantrel::ui
