// The lighting page on virtual keyboards in virtual time: painting keys and decorative LEDs with
// the mouse, the painting colour fields, the effect and switch writes, brightness after 20 ms of
// calm, area changes and the read-back loop that ends when the page is left.

#include "ui/device_menu.h"
#include "ui/lighting/device_config_lighting.h"
#include "ui/lighting/device_config_lighting_form.h"
#include "ui/lighting/device_keyboard_decorative_lighting.h"
#include "ui/lighting/device_keyboard_lighting.h"
#include "ui/toggle_switch.h"
#include "ui/window_context.h"
#include "window_fixture.h"
#include "sim/lighting_part.h"
#include "ui/lighting/swatch_button.h"
#include <QColorDialog>

#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace vantrel::ui {
namespace {

// These prefixes are compared byte by byte with the start of each request. The third byte is 0 for
// the main area; the strip requests in the tests below carry 1 there.
const Bytes kMainGridWrite = {5, 4, 0, 0};
const Bytes kMainBaseWrite = {5, 2, 0, 0};
const Bytes kMainGridRead = {5, 3, 0, 0};

// Each test calls open(), acts on the widgets, lets virtual time pass with settle(), and then
// checks the session's state or the bytes the keyboard received.
class LightingPageTest : public WindowFlow {
protected:
    // Must run before any other helper, as it sets both `keyboard` and `page`. It returns void
    // because the ASSERT macros leave a function with a plain return, which ends only this helper
    // and not the calling test.
    void open(const char* model) {
        start({sim::modelByName(model)});
        keyboard = keyboards.front();
        ASSERT_TRUE(connectAndOpen());
        window().devicePage()->findChild<DeviceMenu*>()->entry("lighting")->click();
        page = window().devicePage()->findChild<DeviceConfigLighting*>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
        // The requests sent while the page opens have to be over before the traffic is cleared, or
        // they would be counted as the test's own.
        settle();
        keyboard->clearTraffic();
    }
    // The condition is never true, so runUntil lasts for the whole of `ms`.
    void settle(qint64 ms = 200) {
        runUntil([] { return false; }, ms);
    }
    DeviceSession& session() { return program->window().context().session; }
    DeviceConfigLightingForm* form() { return page->form(); }
    // Replies are skipped, so a request and its answer with the same first bytes count once. The
    // size check comes before std::equal, which would otherwise read past the end of a request
    // shorter than the prefix.
    long requestsStartingWith(const Bytes& prefix) const {
        long count = 0;
        for (const auto& record : keyboard->traffic())
            if (record.direction == sim::TrafficRecord::Direction::ToKeyboard &&
                record.data.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), record.data.begin()))
                ++count;
        return count;
    }
    // Each match overwrites the one before it, which leaves the newest. Without a match the result
    // is empty, so callers first let the write happen and then index into it.
    Bytes lastRequest(const Bytes& prefix) const {
        Bytes found;
        for (const auto& record : keyboard->traffic())
            if (record.direction == sim::TrafficRecord::Direction::ToKeyboard &&
                record.data.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), record.data.begin()))
                found = record.data;
        return found;
    }
    // Gives a pointer to the light inside the key record, or null when the layout has no key at
    // that row and column.
    const LedColor* keyLight(int row, int col) {
        const KeyRecord* key = keyAt(session().keyboard().keyboardLayout(), row, col);
        return key ? &key->customLight : nullptr;
    }

    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    DeviceConfigLighting* page = nullptr;
};

// The press paints column 1 and the moves reach columns 2, 3 and 4, so four grid writes are
// expected. The release over column 4 must not add a fifth.
TEST_F(LightingPageTest, APressPaintsTheKeyAtOnceAndADragPaintsEveryKeyItCrosses) {
    open("vantrel75");
    // Typing adds to what the field holds, so it is emptied first.
    form()->hexField()->clear();
    QTest::keyClicks(form()->hexField(), QStringLiteral("#00ff00"));
    EXPECT_EQ(session().lighting().state().colorPickerPanel, (Rgb{0, 255, 0}));
    DeviceKeyboardLighting* picture = page->keyboard();
    QTest::mousePress(picture, Qt::LeftButton, {}, picture->capCentre(2, 1));
    const LedColor* light = keyLight(2, 1);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(*light, (LedColor{0, 255, 0, true})) << "the picture changes on press";
    for (int col = 2; col <= 4; ++col) {
        // The event is built by hand to describe a drag as Qt does: no button caused the move,
        // while the left one is in the set of buttons held down.
        QMouseEvent move(QEvent::MouseMove, picture->capCentre(2, col),
                         picture->mapToGlobal(picture->capCentre(2, col)), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(picture, &move);
    }
    QTest::mouseRelease(picture, Qt::LeftButton, {}, picture->capCentre(2, 4));
    settle();
    EXPECT_EQ(requestsStartingWith(kMainGridWrite), 4) << "one grid write per key";
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(*keyLight(2, col), (LedColor{0, 255, 0, true})) << col;
    // What the keyboard now holds is what the read-back shows.
    EXPECT_GT(requestsStartingWith(kMainGridRead), 0);
}

TEST_F(LightingPageTest, TheColourFieldsCleanAndClampWhatIsTyped) {
    open("vantrel75");
    form()->hexField()->clear();
    // The G is dropped, leaving "#124". That is read in pairs from the left and not as a
    // three-digit short form: "12" gives red 0x12, the lone "4" gives green 0x04, and the missing
    // blue is 0. Red then shows as 18 in decimal.
    QTest::keyClicks(form()->hexField(), QStringLiteral("#12G4"));
    EXPECT_EQ(form()->hexField()->text(), QStringLiteral("#124"));
    EXPECT_EQ(session().lighting().state().colorPickerPanel, (Rgb{0x12, 0x04, 0}));
    EXPECT_EQ(form()->channelField(0)->text(), QStringLiteral("18"));

    QLineEdit* red = form()->channelField(0);
    red->clear();
    // 300 is above the channel's limit and becomes 255, which the hex field follows with FF as its
    // first pair.
    QTest::keyClicks(red, QStringLiteral("300"));
    EXPECT_EQ(red->text(), QStringLiteral("255"));
    EXPECT_TRUE(form()->hexField()->text().startsWith(QStringLiteral("#FF")));
    QTest::keyClicks(red, QStringLiteral("."));
    EXPECT_EQ(red->text(), QStringLiteral("255")) << "no decimal point";
}

TEST_F(LightingPageTest, EffectsAndBrightnessWriteTheBaseRecord) {
    open("vantrel75");
    ASSERT_EQ(form()->effectButtons().size(), 20u);
    form()->effectButtons()[2]->click();
    settle(50);
    // Byte 5 of the base record carries the index of the clicked effect button, here 2.
    EXPECT_EQ(lastRequest(kMainBaseWrite).at(5), 2);

    keyboard->clearTraffic();
    // No virtual time passes between the three values, so the calm period is measured from the
    // last one.
    for (int value : {10, 20, 30})
        form()->brightnessSlider()->setValue(value);
    // Stops 5 ms short of the calm period, when nothing may have been sent. The next 50 ms go past
    // its end and bring a single write, with the last value, 30, in byte 6.
    settle(DeviceConfigLightingForm::kCalmMs - 5);
    EXPECT_EQ(requestsStartingWith(kMainBaseWrite), 0) << "still moving";
    settle(50);
    EXPECT_EQ(requestsStartingWith(kMainBaseWrite), 1) << "one write once it rests";
    EXPECT_EQ(lastRequest(kMainBaseWrite).at(6), 30);
}

// A click on a swatch lights the keys in its colour; a click on the colour in use opens its
// editor, and the colour chosen there is written to the palette.
TEST_F(LightingPageTest, AClickOnTheSwatchInUseEditsItsColour) {
    open("vantrel75");
    SwatchButton* third = form()->swatches().at(3);
    // The first click only makes swatch 3 the colour in use; the same click repeated below then
    // finds it in use and opens the editor.
    QTest::mouseClick(third, Qt::LeftButton);
    settle(50);
    EXPECT_EQ(session().lighting().state().light.selectStaticColor, 3);
    EXPECT_EQ(form()->findChild<QColorDialog*>(), nullptr) << "choosing opens no editor";

    QTest::mouseClick(third, Qt::LeftButton);
    // The click returns while the dialog is still open, so the test can find it by its object name
    // and drive it directly.
    auto* editor = form()->findChild<QColorDialog*>(QStringLiteral("swatchColourDialog"));
    ASSERT_NE(editor, nullptr);
    editor->setCurrentColor(QColor(0x12, 0x34, 0x56));
    editor->accept();
    settle(200);
    EXPECT_EQ(session().lighting().state().staticColors.value(3).toLower(), QStringLiteral("#123456"));
    // The new colour is checked at both ends: as a hex string in the session and as three channels
    // in the virtual keyboard's own palette, which shows that the write arrived.
    const sim::LightingPart::Area* held =
        keyboard->part<sim::LightingPart>()->area(keyboard->state(), 0);
    ASSERT_NE(held, nullptr);
    const PaletteColor& colour = held->palette.staticColors.at(3);
    EXPECT_EQ((std::array<int, 3>{colour.R, colour.G, colour.B}),
              (std::array<int, 3>{0x12, 0x34, 0x56}));
}

// An effect the keyboard did not take is reported, and the form shows the keyboard's effect.
TEST_F(LightingPageTest, ARefusedEffectIsReportedAndTheFormShowsTheKeyboardsEffect) {
    open("vantrel75");
    const int before = session().lighting().state().light.mode;
    // The effect asked for must differ from the current one, or a refusal could not be told from
    // success: 2 gives 3, anything else gives 2.
    const int other = before == 2 ? 3 : 2;
    // From here a base write is answered with just these two bytes, which the program has to treat
    // as a refusal.
    keyboard->answerInstead(kMainBaseWrite, {5, 2});
    form()->effectButtons()[std::size_t(other)]->click();
    ASSERT_TRUE(runUntil([&] { return !toastTexts().isEmpty(); }));
    settle();
    EXPECT_EQ(session().lighting().state().light.mode, before);
    EXPECT_TRUE(form()->effectButtons()[std::size_t(before)]->isChecked());
    EXPECT_FALSE(form()->effectButtons()[std::size_t(other)]->isChecked());
}

TEST_F(LightingPageTest, LinkedDoubleSwitchesMoveTogether) {
    open("vantrel108");
    ASSERT_TRUE(form()->upperSwitch()->isVisible());
    EXPECT_FALSE(form()->singleSwitch()->isVisible());
    form()->linkButton()->click();
    ASSERT_TRUE(form()->linked());
    const bool wasOn = form()->upperSwitch()->isChecked();
    form()->upperSwitch()->click();
    settle(50);
    EXPECT_EQ(form()->lowerSwitch()->isChecked(), !wasOn);
    // Both switches share byte 4: it is 3 when the linked pair goes on and 0 when it goes off.
    EXPECT_EQ(lastRequest(kMainBaseWrite).at(4), wasOn ? 0 : 3);
}

TEST_F(LightingPageTest, ADecorativeAreaShowsItsGridAndLeavingThePageEndsTheReadBack) {
    open("vantrel75");
    ASSERT_EQ(form()->areaButtons().size(), 2u);
    form()->areaButtons()[1]->click();
    settle();
    EXPECT_EQ(session().lighting().state().area, enums::LightingArea::Decorate1);
    EXPECT_TRUE(page->decorative()->isVisible());
    EXPECT_EQ(page->decorative()->gridLayout().cells.size(), 12u);
    EXPECT_TRUE(page->readBackLoop().isRunning());
    // The 1 in the third byte shows that the loop now reads the strip instead of the main area.
    EXPECT_GT(requestsStartingWith({5, 3, 1}), 0) << "the strip is read back";
    EXPECT_TRUE(form()->areaButtons()[1]->isChecked());

    keyboard->clearTraffic();
    QTest::mousePress(page->decorative(), Qt::RightButton, {},
                      page->decorative()->cellCentre(0, 3));
    QTest::mouseRelease(page->decorative(), Qt::RightButton, {},
                        page->decorative()->cellCentre(0, 3));
    settle(30);
    EXPECT_EQ(requestsStartingWith({5, 4, 1}), 1);
    // The right button leaves the LED with false in its last field, where painting a key with the
    // left button gave true.
    EXPECT_EQ(session().lighting().state().lightingDecorate.at(0).at(3),
              (LedColor{100, 100, 255, false}));

    program->window().devicePage()->findChild<DeviceMenu*>()->entry("performance")->click();
    EXPECT_FALSE(page->readBackLoop().isRunning());
    EXPECT_EQ(session().lighting().state().areaIndex, 0);
    // A read already under way may still finish here. Clearing the traffic afterwards makes the
    // 500 ms count cover new reads only, and the two-byte prefix matches those of either area.
    settle();
    keyboard->clearTraffic();
    settle(500);
    EXPECT_EQ(requestsStartingWith({5, 3}), 0) << "nothing read once the page is left";
}

// After a click on the lighting entry already shown, or a profile switch made on the keyboard,
// the picture, the area selector and every write name the same area.
TEST_F(LightingPageTest, ThePictureAndTheWritesNameTheSameAreaAfterAMenuClickOrProfileSwitch) {
    open("vantrel75");
    form()->areaButtons()[1]->click();
    settle();
    ASSERT_TRUE(page->decorative()->isVisible());

    // The entry already shown, clicked again: back on the main area, picture included.
    window().devicePage()->findChild<DeviceMenu*>()->entry("lighting")->click();
    settle();
    EXPECT_EQ(session().lighting().state().areaIndex, 0);
    EXPECT_TRUE(form()->areaButtons()[0]->isChecked());
    EXPECT_TRUE(page->keyboard()->isVisible());
    EXPECT_FALSE(page->decorative()->isVisible());
    keyboard->clearTraffic();
    DeviceKeyboardLighting* picture = page->keyboard();
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->capCentre(2, 1));
    settle(30);
    // One write for the main grid and none for the strip proves that the click went to the area
    // the picture shows.
    EXPECT_EQ(requestsStartingWith(kMainGridWrite), 1);
    EXPECT_EQ(requestsStartingWith({5, 4, 1}), 0) << "no strip LED painted";

    // A profile switch made on the keyboard keeps the strip being edited.
    form()->areaButtons()[1]->click();
    settle();
    // The profile is numbered from 0 here, so 1 is the one the session calls "Config2".
    keyboard->switchProfileOnKeyboard(1);
    ASSERT_TRUE(runUntil([&] { return session().global().state().currentConfig == "Config2"; }));
    // The name changes before the rest is known to have settled; the extra second gives a late
    // reload the chance to reset the area, which must stay at 1.
    settle(1000);
    EXPECT_EQ(session().lighting().state().areaIndex, 1);
    EXPECT_TRUE(form()->areaButtons()[1]->isChecked());
    EXPECT_TRUE(page->decorative()->isVisible());
    keyboard->clearTraffic();
    QTest::mouseClick(page->decorative(), Qt::RightButton, {}, page->decorative()->cellCentre(0, 3));
    settle(30);
    EXPECT_EQ(requestsStartingWith({5, 4, 1}), 1);
    EXPECT_EQ(requestsStartingWith(kMainGridWrite), 0);
}

} // namespace
} // namespace vantrel::ui
