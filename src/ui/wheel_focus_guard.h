#pragma once

// Keeps the mouse wheel for scrolling. A slider, spin box or drop-down list changes its value
// with the wheel only while it has keyboard focus (clicked or tabbed into); over any other, the
// wheel scrolls the page under the pointer, so a page scrolled past a slider never changes a
// setting. Installed on the application by the window.

#include <QObject>

class QWidget;

namespace vantrel::ui {

class WheelFocusGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the wheel over `widget` changes a value (a slider, spin box or drop-down list).
    static bool changesValueOnWheel(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vantrel::ui
