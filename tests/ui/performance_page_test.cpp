// The performance page on a virtual keyboard in virtual time: what the editors show and write,
// and the calibration run with its lock.

#include "key_positions.h"
#include "support/bytes.h"

#include "ui/device_menu.h"
#include "ui/keyboard/device_keyboard.h"
#include "ui/keyboard/keyboard_hint.h"
#include "ui/keyboard/key_selection_buttons.h"
#include "ui/performance/calibration_chart.h"
#include "ui/performance/device_calibration_mode.h"
#include "ui/performance/device_performance.h"
#include "ui/performance/performance_dead_zone.h"
#include "ui/performance/performance_trigger.h"
#include "ui/toggle_switch.h"
#include "ui/performance/travel_row.h"
#include "ui/toast.h"
#include "ui/window_context.h"
#include "typing.h"
#include "window_fixture.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QtCharts/QSplineSeries>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vantrel::ui {
namespace {

constexpr int kKeyW = 26;
constexpr int kKeyA = 4;
constexpr int kKeyS = 22;

// Each test starts with one connected vantrel75 and an empty traffic record. The tests then
// compare up to three views of the same travel: what the keyboard holds (held()), what the
// session's key layout stores, and what the field or slider shows.
class PerformancePageTest : public WindowFlow {
protected:
    void SetUp() override {
        start({sim::modelByName("vantrel75")});
        keyboard = keyboards.front();
        // The page is looked up only after the keyboard is open, because it is found as a child of
        // the device page. A failed assertion here makes googletest skip the test body, so the
        // tests can use `page` without a check.
        ASSERT_TRUE(connectAndOpen());
        page = window().devicePage()->findChild<DevicePerformance*>();
        ASSERT_NE(page, nullptr);
        // Connecting causes traffic of its own. Dropping it lets travelWrites() count only what
        // the test does.
        keyboard->clearTraffic();
    }
    DeviceSession& session() { return program->window().context().session; }

    std::pair<int, int> positionOf(int code) { return positionOfCode(session().keyboard(), code); }
    void select(std::initializer_list<int> codes) { selectCodes(session().keyboard(), codes); }
    // Reads the profile slot that is active at the time of the call. The result refers to the
    // keyboard's record, so a test that needs the old value later copies the number out first, as
    // `before` does in the refused-write test.
    const TravelRecord& held(int code) {
        const auto [row, col] = positionOf(code);
        const auto& state = keyboard->state();
        return state.profiles.profile(state.profileSlot).travel[std::size_t(row)][std::size_t(col)];
    }
    // The SetPerformance requests the keyboard received since the last clear.
    std::vector<Bytes> travelWrites() const {
        std::vector<Bytes> writes;
        // The size test comes first, so the bytes below can be indexed. It also guarantees bytes 2
        // to 6, which the rapid-trigger test reads without checking again.
        for (const auto& record : keyboard->traffic())
            if (record.direction == sim::TrafficRecord::Direction::ToKeyboard &&
                record.data.size() > 26 && record.data[0] == 4 && record.data[1] == 2)
                writes.push_back(record.data);
        return writes;
    }
    // Types into a travel field and confirms with Enter (the field keeps the focus).
    static void type(TravelRow* row, const QString& text) {
        // The old number has to go first, or the typed digits would be inserted into it. Selecting
        // all in a spin box leaves the suffix out, so " mm" survives.
        row->field()->selectAll();
        QTest::keyClick(row->field(), Qt::Key_Delete);
        QTest::keyClicks(row->field(), text);
        QTest::keyClick(row->field(), Qt::Key_Return);
    }
    // Hands the field a focus-out event directly instead of moving the focus. sendEvent is
    // synchronous, so the field has handled the event when this returns; a resulting write still
    // needs the event loop to reach the keyboard.
    static void leave(TravelRow* row) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(row->field(), &out);
    }
    // The condition never holds, so the loop keeps going until its limit. Tests call this before
    // claiming that nothing was written, or nothing more than once, to give a late write time to
    // show up.
    void settle() {
        runUntil([] { return false; }, 200);
    }
    // Where the handle of `slider` is drawn now (x).
    static int handleCentre(QSlider* slider) {
        // QSlider's own initStyleOption is protected, so the option is filled by hand. The range
        // and the position must both be set, because the style works out the handle's place from
        // where the position lies between minimum and maximum.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center()
            .x();
    }

    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    DevicePerformance* page = nullptr;
};

TEST_F(PerformancePageTest, NothingSelectedShowsZeroesAndDisablesTheEditors) {
    ASSERT_EQ(page->currentTab(), "triggerSetting");
    EXPECT_EQ(page->tabBar()->count(), 4);
    PerformanceTrigger* trigger = page->trigger();
    EXPECT_FALSE(trigger->rapidTriggerSwitch()->isEnabled());
    EXPECT_FALSE(trigger->actuationRow()->isEnabled());
    EXPECT_EQ(trigger->actuationRow()->field()->value(), 0);
    // This is the bound with no key selected. It differs from the 3.4 that W gets in the test of a
    // travel typed above the bound, so selecting a key can change the range.
    EXPECT_DOUBLE_EQ(page->triggerBounds().upper, 3.3);
    EXPECT_FALSE(page->deadZone()->initialRow()->isEnabled());
    EXPECT_EQ(page->deadZone()->bottomRow()->field()->value(), 0);

    select({kKeyW});
    EXPECT_TRUE(trigger->rapidTriggerSwitch()->isEnabled());
    EXPECT_TRUE(trigger->actuationRow()->isEnabled());
    EXPECT_DOUBLE_EQ(trigger->actuationRow()->field()->value(), held(kKeyW).normalPress);
    EXPECT_EQ(trigger->actuationRow()->field()->suffix(), " mm");
    // Three decimals give the field a resolution of one micrometre, the same as one step of the
    // slider.
    EXPECT_EQ(trigger->actuationRow()->field()->decimals(), 3);
    // The actuation slider takes the keyboard focus like the others.
    EXPECT_EQ(trigger->actuationRow()->slider()->focusPolicy(), Qt::StrongFocus);
}

// Every way of moving a travel's slider or typing into its field writes the settled value to the
// selected key once; afterwards the field, the slider, the store and the keyboard agree.
TEST_F(PerformancePageTest, EveryInputOnATravelWritesTheSettledValueOnce) {
    // `act` performs a single user input on the row it is given; `deadZone` decides which tab, row
    // and record member the loop uses for it.
    struct Case {
        const char* what;
        bool deadZone;
        std::function<void(TravelRow*)> act;
    };
    // The key is captured by value because the returned lambda runs long after this call has
    // ended.
    const auto key = [](Qt::Key k) {
        return [k](TravelRow* row) { QTest::keyClick(row->slider(), k); };
    };
    const auto wheel = [](TravelRow* row) {
        QSlider* slider = row->slider();
        const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
        // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider, &event);
    };
    // With the value set to mid-range before each case, x = 4 lies well left of the handle, so the
    // click lands on the track.
    const auto clickTrackLeftOfHandle = [](TravelRow* row) {
        QTest::mouseClick(row->slider(), Qt::LeftButton, {}, QPoint(4, row->slider()->height() / 2));
    };
    const auto drag = [](TravelRow* row) {
        QSlider* slider = row->slider();
        const int y = slider->height() / 2;
        // The press has to hit the handle where it is drawn now; anywhere else it would count as a
        // click on the track.
        const QPoint handle(handleCentre(slider), y);
        QTest::mousePress(slider, Qt::LeftButton, {}, handle);
        // Two moves pass through an intermediate position, so the single expected write also shows
        // that positions along the way are not written. A move event names no button of its own;
        // the held left button is passed in the buttons argument.
        for (const QPoint to : {handle + QPoint(10, 0), handle + QPoint(30, 0)}) {
            QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &move);
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, handle + QPoint(30, 0));
    };
    const auto typed = [](TravelRow* row) { type(row, QStringLiteral("0.5")); };
    const std::vector<Case> cases = {
        {"arrow right", false, key(Qt::Key_Right)},    {"arrow left", false, key(Qt::Key_Left)},
        {"page up", false, key(Qt::Key_PageUp)},       {"page down", false, key(Qt::Key_PageDown)},
        {"home", false, key(Qt::Key_Home)},            {"end", false, key(Qt::Key_End)},
        {"wheel", false, wheel},                       {"track click", false, clickTrackLeftOfHandle},
        {"drag", false, drag},                         {"typed", false, typed},
        {"dead zone arrow", true, key(Qt::Key_Right)}, {"dead zone wheel", true, wheel},
        {"dead zone drag", true, drag},                {"dead zone end", true, key(Qt::Key_End)},
    };
    select({kKeyW});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row's tab must be the current one, since a hidden slider cannot take the focus.
        page->setCurrentTab(QString::fromLatin1(c.deadZone ? "deadZoneSetting" : "triggerSetting"));
        TravelRow* row = c.deadZone ? page->deadZone()->bottomRow() : page->trigger()->actuationRow();
        // A pointer to member lets the same loop read the chosen travel both from the keyboard's
        // record and from the key in the session's layout.
        double TravelRecord::*field =
            c.deadZone ? &TravelRecord::releaseDeadStroke : &TravelRecord::normalPress;
        // Start from the middle of the range so that every move changes the value.
        const double middle = c.deadZone ? 0.5 : 1.5;
        type(row, QString::number(middle));
        ASSERT_TRUE(runUntil([&] { return held(kKeyW).*field == middle; }));
        // The focus moves before the traffic is cleared. The slider ignores the wheel without it,
        // and whatever leaving the field sets off must not be counted as the write of this case.
        giveFocus(row->slider());
        keyboard->clearTraffic();

        c.act(row);
        ASSERT_TRUE(runUntil([&] { return travelWrites().size() == 1; }));
        // Waiting for the first write alone would miss a second one, so the count is checked again
        // after more time has passed.
        settle();
        EXPECT_EQ(travelWrites().size(), 1u);
        const double written = held(kKeyW).*field;
        EXPECT_NE(written, middle);
        EXPECT_DOUBLE_EQ(row->field()->value(), written);
        // The slider counts in micrometres, so 0.5 mm is 500. Rounding matters because a product
        // just below a whole number would otherwise be cut down to the next lower step.
        EXPECT_EQ(row->slider()->value(), int(std::lround(written * 1000)));
        const auto [r, col] = positionOf(kKeyW);
        EXPECT_DOUBLE_EQ(keyAt(session().keyboard().keyboardLayout(), r, col)->performance.*field,
                         written);
    }
}

// A keyboard that answers a travel write with other state than was asked for did not take it:
// the failure is shown and the page, the store and the keyboard agree on the old value.
TEST_F(PerformancePageTest, ARefusedTravelWriteIsShownAndThePageGoesBack) {
    select({kKeyW});
    TravelRow* row = page->trigger()->actuationRow();
    const double before = held(kKeyW).normalPress;
    // If the key already held 2.5, the checks below would pass without the page ever going back.
    ASSERT_NE(before, 2.5);
    // The pattern is the pair of bytes by which travelWrites() recognises a travel write; such a
    // request now gets these two bytes alone as its answer.
    keyboard->answerInstead(test::bytesOf("04 02"), test::bytesOf("04 02"));
    type(row, QStringLiteral("2.5"));
    ASSERT_TRUE(runUntil([this] { return !toastTexts().isEmpty(); }));
    settle();
    EXPECT_DOUBLE_EQ(held(kKeyW).normalPress, before);
    EXPECT_DOUBLE_EQ(row->field()->value(), before);
    const auto [r, col] = positionOf(kKeyW);
    EXPECT_DOUBLE_EQ(keyAt(session().keyboard().keyboardLayout(), r, col)->performance.normalPress,
                     before);
}

// The wheel over a slider without the focus leaves the value alone (it scrolls the page).
TEST_F(PerformancePageTest, TheWheelOverASliderWithoutFocusWritesNothing) {
    select({kKeyW});
    TravelRow* row = page->trigger()->actuationRow();
    const int before = row->slider()->value();
    // Focusing the field makes sure the slider does not have the focus. The event below goes
    // straight to the slider, so the slider itself has to turn it down.
    giveFocus(row->field());
    QSlider* slider = row->slider();
    const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
    QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(slider, &event);
    settle();
    EXPECT_EQ(slider->value(), before);
    EXPECT_TRUE(travelWrites().empty());
}

// Keys holding different values show an empty "mixed" field; a value set there is written to
// every selected key that does not hold it yet.
TEST_F(PerformancePageTest, SeveralKeysWithDifferentValuesShowMixedAndAllGetTheNewValue) {
    // The keys are set one at a time, each write awaited before the next selection, so that A ends
    // at 1.0 and W at 2.0.
    for (const auto& [code, mm] : {std::pair{kKeyA, 1.0}, std::pair{kKeyW, 2.0}}) {
        select({code});
        type(page->trigger()->actuationRow(), QString::number(mm));
        // C++17 lambdas cannot capture structured bindings directly, hence the copies in the
        // capture list.
        ASSERT_TRUE(runUntil([&, code = code, mm = mm] { return held(code).normalPress == mm; }));
    }
    keyboard->clearTraffic();
    select({kKeyA, kKeyW});
    TravelRow* row = page->trigger()->actuationRow();
    EXPECT_TRUE(row->isMixed());
    EXPECT_TRUE(row->field()->lineEdit()->text().isEmpty());
    EXPECT_EQ(row->field()->lineEdit()->placeholderText(), "mixed");
    // Leaving the empty field writes nothing.
    leave(row);
    // For a trigger field that is not mixed, leaving it empty means the smallest travel. Applying
    // that here would overwrite the different values of both keys.
    settle();
    EXPECT_TRUE(travelWrites().empty());
    EXPECT_TRUE(row->isMixed());

    keyboard->clearTraffic();
    type(row, QStringLiteral("2"));
    ASSERT_TRUE(runUntil([this] { return held(kKeyA).normalPress == 2.0; }));
    settle();
    EXPECT_EQ(travelWrites().size(), 1u) << "W held 2 already";
    EXPECT_DOUBLE_EQ(held(kKeyW).normalPress, 2.0);
    EXPECT_FALSE(row->isMixed());
    EXPECT_DOUBLE_EQ(row->field()->value(), 2.0);
    EXPECT_EQ(row->field()->text(), "2.000 mm");
}

// A travel inside the range is written as soon as Enter confirms it. One above the bound is at
// first only corrected in the field: 5 turns into 3.4 there, and the keyboard gets 3.4 once the
// focus leaves.
TEST_F(PerformancePageTest, ATypedTravelAboveTheBoundIsShownAsTheBoundAndWrittenWhenLeft) {
    select({kKeyW});
    TravelRow* actuation = page->trigger()->actuationRow();
    // A key whose switch is unknown allows 3.4 mm.
    const double bound = page->triggerBounds().upper;
    ASSERT_DOUBLE_EQ(bound, 3.4);
    type(actuation, QStringLiteral("5"));
    settle();
    EXPECT_DOUBLE_EQ(actuation->field()->value(), bound);
    EXPECT_TRUE(travelWrites().empty());

    leave(actuation);
    ASSERT_TRUE(runUntil([this] { return travelWrites().size() == 1; }));
    settle();
    EXPECT_EQ(travelWrites().size(), 1u);
    EXPECT_DOUBLE_EQ(held(kKeyW).normalPress, bound);
    // Writing an actuation travel leaves the mode at 0, so it does not turn rapid trigger on.
    EXPECT_EQ(held(kKeyW).mode, 0);
}

// An actuation travel of 0 is shown but held back while the field is being edited. Leaving the
// field replaces it with 0.001, which is then shown and written.
TEST_F(PerformancePageTest, ZeroLeftBecomesTheSmallestTravel) {
    select({kKeyW});
    TravelRow* actuation = page->trigger()->actuationRow();
    type(actuation, QStringLiteral("0"));
    settle();
    EXPECT_TRUE(travelWrites().empty());
    // A key map change that leaves the key's travels alone (lighting colours read in the
    // background) does not put the old value back into the field being edited.
    emit session().keyboard().changed();
    EXPECT_DOUBLE_EQ(actuation->field()->value(), 0);
    leave(actuation);
    ASSERT_TRUE(runUntil([this] { return held(kKeyW).normalPress == 0.001; }));
    EXPECT_DOUBLE_EQ(actuation->field()->value(), 0.001);
}

TEST_F(PerformancePageTest, RapidTriggerOnThreeKeysWritesEachKeysOwnTravels) {
    // Three keys with different actuation travels.
    const std::pair<int, double> travels[] = {{kKeyW, 1.1}, {kKeyA, 1.7}, {kKeyS, 2.3}};
    for (const auto& [code, mm] : travels) {
        select({code});
        type(page->trigger()->actuationRow(), QString::number(mm));
        ASSERT_TRUE(runUntil([&, code = code, mm = mm] { return held(code).normalPress == mm; }));
    }
    keyboard->clearTraffic();
    select({kKeyW, kKeyA, kKeyS});
    page->trigger()->rapidTriggerSwitch()->click();
    ASSERT_TRUE(runUntil([this] { return travelWrites().size() == 3; }));
    settle();
    const auto writes = travelWrites();
    ASSERT_EQ(writes.size(), 3u);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const auto [row, col] = positionOf(travels[i].first);
        EXPECT_EQ(writes[i][2], row);
        EXPECT_EQ(writes[i][3], col);
        EXPECT_EQ(writes[i][4], 1) << "rapid trigger on";
        // The travel is sent in micrometres with the low byte first. For W, 1.1 mm is 1100, or
        // 0x044C, so byte 5 is 0x4C and byte 6 is 0x04.
        const int micrometres = writes[i][5] | (writes[i][6] << 8);
        EXPECT_EQ(micrometres, int(travels[i].second * 1000 + 0.5)) << "its own actuation travel";
    }
    // The tab now shows the rapid-trigger travels of the last selected key.
    EXPECT_FALSE(page->trigger()->actuationRow()->isVisibleTo(page->trigger()));
    // isVisibleTo asks whether the row would show if its parent did, so the answer does not depend
    // on the state of the window.
    EXPECT_TRUE(page->trigger()->pressRow()->isVisibleTo(page->trigger()));
    EXPECT_DOUBLE_EQ(page->trigger()->pressRow()->field()->value(), held(kKeyS).rtPress);
}

// The upper end is a fixed 1 mm here, whereas the bound of an actuation travel depends on the
// selected key.
TEST_F(PerformancePageTest, ADeadZoneAboveOneMillimetreIsWrittenAsOneWhenLeft) {
    page->setCurrentTab(QStringLiteral("deadZoneSetting"));
    select({kKeyW});
    TravelRow* bottom = page->deadZone()->bottomRow();
    type(bottom, QStringLiteral("1.5"));
    settle();
    EXPECT_TRUE(travelWrites().empty());
    leave(bottom);
    ASSERT_TRUE(runUntil([this] { return held(kKeyW).releaseDeadStroke == 1.0; }));
    EXPECT_DOUBLE_EQ(bottom->field()->value(), 1.0);
    EXPECT_EQ(travelWrites().size(), 1u);
}

class CalibrationTest : public PerformancePageTest {
protected:
    // Returns right after the click, when the keyboard may not have started yet. Tests that need a
    // run in progress wait for samples first.
    DeviceCalibrationMode* startCalibration() {
        page->setCurrentTab(QStringLiteral("calibrationSetting"));
        DeviceCalibrationMode* view = page->calibration();
        view->calibrationSwitch()->click();
        return view;
    }
    // Asks the virtual keyboard rather than the session, so a change shows that the command really
    // arrived.
    bool keyboardCalibrating() const { return keyboard->state().sensors.calibrating(); }
};

TEST_F(CalibrationTest, ARunLocksTheWindowPlotsSamplesAndUnlocksWhenSwitchedOff) {
    DeviceCalibrationMode* view = startCalibration();
    ConfigStore& config = session().config();
    // No event loop runs between the click and these checks, so the lock has to be in place at
    // once and not only when the keyboard answers.
    EXPECT_TRUE(config.disableConfig()) << "the profile switch is locked";
    EXPECT_TRUE(config.isDisabled(QStringLiteral("lighting")));
    EXPECT_FALSE(config.isDisabled(QStringLiteral("performance")));
    // Tabs 0 to 2 are locked. Tab 3 holds the calibration switch and must stay usable, or the run
    // could not be ended from the page.
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_FALSE(page->tabBar()->isTabEnabled(tab));
    EXPECT_TRUE(page->tabBar()->isTabEnabled(3));
    EXPECT_FALSE(page->selectionButtons()->isVisibleTo(page));

    ASSERT_TRUE(runUntil([view] { return view->series().points().size() >= 5; }));
    EXPECT_TRUE(keyboardCalibrating());
    EXPECT_TRUE(page->hint()->text().startsWith("Calibration is on")) << "no call to turn it on";
    EXPECT_EQ(view->chart()->line()->count(), int(view->series().points().size()));

    view->calibrationSwitch()->click();
    ASSERT_TRUE(runUntil([this] { return !session().calibration().active(); }));
    // The session can stop being active before the keyboard has left calibration, hence the second
    // wait. Its result is ignored because the next line reports a failure.
    runUntil([this] { return !keyboardCalibrating(); });
    EXPECT_FALSE(keyboardCalibrating());
    EXPECT_FALSE(config.disableConfig());
    EXPECT_TRUE(config.disabledMenu().isEmpty());
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_TRUE(page->tabBar()->isTabEnabled(tab));
    EXPECT_EQ(view->chart()->line()->count(), 0);
    EXPECT_TRUE(page->hint()->text().startsWith("Please turn on calibration"));
}

TEST_F(CalibrationTest, LeavingThePageSwitchesCalibrationOff) {
    DeviceCalibrationMode* view = startCalibration();
    // A first sample proves that the run is under way; without it, the later wait could succeed
    // before calibration had even begun.
    ASSERT_TRUE(runUntil([view] { return !view->series().points().empty(); }));
    page->hide();
    ASSERT_TRUE(runUntil([this] { return !keyboardCalibrating(); }));
    EXPECT_FALSE(session().calibration().active());
    EXPECT_EQ(page->currentTab(), "triggerSetting");
}

TEST_F(CalibrationTest, ClosingTheWindowSwitchesCalibrationOffFirst) {
    DeviceCalibrationMode* view = startCalibration();
    ASSERT_TRUE(runUntil([view] { return !view->series().points().empty(); }));
    EXPECT_FALSE(program->window().close()) << "the close waits for the keyboard";
    // The refused close is not lost: the window disappears by itself later, and by then the
    // keyboard must already be out of calibration.
    ASSERT_TRUE(runUntil([this] { return !program->window().isVisible(); }));
    EXPECT_FALSE(keyboardCalibrating());
}

} // namespace
} // namespace vantrel::ui
