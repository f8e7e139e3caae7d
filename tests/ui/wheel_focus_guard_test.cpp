// The wheel changes a slider, spin box or drop-down list only while it has the keyboard focus.

#include "ui/wheel_focus_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace vantrel::ui {
namespace {

void wheelOver(QWidget* widget, int notches) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(WheelFocusGuard, ValueWidgetsChangeOnlyWithTheFocus) {
    WheelFocusGuard guard;
    QCoreApplication::instance()->installEventFilter(&guard);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(50);
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(50);
    auto* combo = new QComboBox;
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(1);
    auto* other = new QSpinBox;
    for (QWidget* w : {static_cast<QWidget*>(slider), static_cast<QWidget*>(spin),
                       static_cast<QWidget*>(combo), static_cast<QWidget*>(other)})
        layout->addWidget(w);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        const char* what;
        QWidget* widget;
        std::function<int()> value;
    };
    const Case cases[] = {
        {"slider", slider, [&] { return slider->value(); }},
        {"spin box", spin, [&] { return spin->value(); }},
        {"drop-down list", combo, [&] { return combo->currentIndex(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wheel never hands the focus over on its way past.
        EXPECT_NE(c.widget->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
        other->setFocus();
        const int before = c.value();
        wheelOver(c.widget, 1);
        EXPECT_EQ(c.value(), before) << "without the focus";
        c.widget->setFocus();
        wheelOver(c.widget, -1);
        EXPECT_NE(c.value(), before) << "with the focus";
    }
    QCoreApplication::instance()->removeEventFilter(&guard);
}

// The wheel over a page scrolls it: the scroll bar the scroll area hands the wheel to moves
// without having the focus.
TEST(WheelFocusGuard, TheWheelScrollsThePageUnderThePointer) {
    WheelFocusGuard guard;
    QCoreApplication::instance()->installEventFilter(&guard);
    QScrollArea area;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(50);
    layout->addWidget(slider);
    layout->addSpacing(2000);
    area.setWidget(page);
    area.resize(300, 200);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    slider->clearFocus();

    // The scroll area hands the wheel to its scroll bar, which has no focus and must move.
    wheelOver(area.viewport(), -1);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(slider->value(), 50);
    QCoreApplication::instance()->removeEventFilter(&guard);
}

} // namespace
} // namespace vantrel::ui
