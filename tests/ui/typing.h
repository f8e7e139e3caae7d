#pragma once

// Keyboard input as a user gives it: focus taken in the active window, a field's text replaced
// by typing, and the field left the way the user chooses.

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantrel::ui {

// Gives `widget` the keyboard focus in its active window, as a click or Tab would.
inline void giveFocus(QWidget* widget) {
    QWidget* window = widget->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    widget->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(widget->hasFocus());
}

// Selects everything in `field`, types `text` over it and leaves with `leave` (Return, Tab …).
inline void typeOver(QLineEdit* field, const QString& text, Qt::Key leave) {
    giveFocus(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, leave);
}

} // namespace vantrel::ui
