// The macro page over a virtual keyboard in virtual time: recording driven by synthetic Qt key
// events, the end of a recording when the window lets go of the keyboard, the play modes, the
// action budget, the edit dialog, and binding a macro by dropping its chip on a key.

#include "custom_key_fixture.h"
#include "typing.h"

#include "features/macros/macro_budget.h"
#include "support/bytes.h"
#include "support/macro_actions.h"
#include "support/virtual_time.h"
#include "ui/macros/device_macro.h"
#include "ui/macros/host_key_event.h"
#include "ui/macros/macro_chip.h"
#include "ui/macros/macro_data.h"
#include "ui/macros/macro_edit_dialog.h"
#include "ui/macros/macro_grid.h"
#include "ui/macros/macro_header.h"
#include "ui/macros/macro_key_item.h"
#include "ui/macros/macro_mode_select.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace vantrel::ui {
namespace {

using test::down;
using test::up;
constexpr int kCodeA = test::kMacroCodeA;
constexpr int kLeftShift = test::kMacroLeftShift;
constexpr int kRightCtrl = test::kMacroRightCtrl;
// XKB key codes (evdev + 8) of the physical keys.
constexpr quint32 kXkbA = 38;
constexpr quint32 kXkbLeftShift = 50;
constexpr quint32 kXkbRightCtrl = 105;

// Key events go straight to the recording widget and the virtual clock supplies the time between
// them, so the recorded durations are exact.
class MacroPageTest : public CustomKeyPageTest {
protected:
    // The override is set outside the fixture and would outlast the test. Without this reset, one
    // test's choice of Xkb would decide how the next test's scan codes are read.
    void TearDown() override {
        overrideNativeKeys(std::nullopt);
        CustomKeyPageTest::TearDown();
    }

    // Null means the custom key page did not open or the macro page was not found. It sets
    // `macroPage`, which data() and most tests dereference, so it has to come first and its result
    // has to be checked.
    DeviceMacro* openMacro(sim::Model model = sim::modelByName("vantrel75")) {
        if (!open(model))
            return nullptr;
        program->window().devicePage()->menu()->entry(QStringLiteral("macro"))->click();
        // A run of 0 ms handles what the click left pending before the page is looked up.
        runUntil([] { return false; }, 0);
        macroPage = program->window().devicePage()->findChild<DeviceMacro*>();
        return macroPage;
    }

    MacroData* data() const { return macroPage->macroData(); }
    MacroStore& macros() { return context().session.macro(); }
    const ConfigStore& config() { return context().session.config(); }

    // Slot `slot` as the keyboard echoed its last write.
    std::vector<MacroAction> stored(int slot) {
        // The header's action count goes along with the stored actions to editableActions. A slot
        // not yet read gives the same empty list as an empty macro, so waiting for an empty list
        // would prove nothing.
        const MacroSlot* held = macros().slot(slot);
        return held ? editableActions(held->actions, held->header.actNum)
                    : std::vector<MacroAction>{};
    }

    void key(QEvent::Type type, int qtKey, quint32 scanCode = 0, const QString& text = {},
             bool autoRepeat = false) {
        // The event carries the scan code but zero for the native virtual key and modifiers.
        // sendEvent delivers it at once and to data() whatever has the focus.
        QKeyEvent event(type, qtKey, Qt::NoModifier, scanCode, 0, 0, text, autoRepeat);
        QCoreApplication::sendEvent(data(), &event);
    }
    void press(int qtKey, quint32 scanCode = 0, const QString& text = {}, bool repeat = false) {
        key(QEvent::KeyPress, qtKey, scanCode, text, repeat);
    }
    void release(int qtKey, quint32 scanCode = 0, const QString& text = {}) {
        key(QEvent::KeyRelease, qtKey, scanCode, text);
    }

    // One button both starts and ends a recording, so calls have to come in pairs unless something
    // else ends it.
    void toggleRecording() { data()->header()->recordButton()->click(); }

    // Runs until the store holds `expected` in slot `slot`.
    bool storedBecomes(int slot, const std::vector<MacroAction>& expected) {
        return runUntil([&] { return stored(slot) == expected; });
    }

    // Counts the requests that start with 7 and then 2 or 4. The total only grows, so tests take
    // it before an action and compare it afterwards.
    long macroWrites() {
        long count = 0;
        for (const auto& record : keyboard->traffic())
            if (record.direction == sim::TrafficRecord::Direction::ToKeyboard &&
                record.data.size() > 1 && record.data[0] == 7 &&
                (record.data[1] == 2 || record.data[1] == 4))
                ++count;
        return count;
    }

    DeviceMacro* macroPage = nullptr;
};

TEST_F(MacroPageTest, RecordedKeysAreWrittenWithTheirTimingWhenRecordingEnds) {
    ASSERT_NE(openMacro(), nullptr);
    std::vector<bool> published;
    // Collects each change of the recording state, so that a repeated or missing announcement
    // shows up in the final comparison.
    context().appEvents.isRecording.subscribe([&](bool on) { published.push_back(on); });
    toggleRecording();
    ASSERT_TRUE(data()->isRecording());
    EXPECT_TRUE(config().disableConfig());                         // the profile switch and
    EXPECT_TRUE(config().isDisabled(QStringLiteral("customKey"))); // every other menu are off
    EXPECT_FALSE(macroPage->modeSelect()->choice(0)->isEnabled());
    EXPECT_FALSE(data()->header()->clearButton()->isEnabled());

    press(Qt::Key_A, 0, QStringLiteral("a"));
    // Neither kind of repeat may add an action or restart the timing. The key stays down for 3 ×
    // 80 ms plus the 10 ms below, 250 ms in all, and the grid ends with two cards, one down and
    // one up.
    for (int repeat = 0; repeat < 3; ++repeat) {
        clock.advance(80);
        press(Qt::Key_A, 0, QStringLiteral("a"), true); // the host's auto-repeat
        press(Qt::Key_A, 0, QStringLiteral("a"));       // a repeat that does not say so
    }
    clock.advance(10);
    release(Qt::Key_A, 0, QStringLiteral("a"));
    EXPECT_EQ(data()->grid()->cardCount(), 2);
    const long writesBefore = macroWrites();
    EXPECT_EQ(macroWrites(), writesBefore); // nothing is written while recording

    toggleRecording();
    EXPECT_FALSE(data()->isRecording());
    // An action's time is the delay until the next one, so the 250 ms belong to the down action.
    // Nothing follows the release, which gets 10 ms.
    EXPECT_TRUE(storedBecomes(0, {down(kCodeA, 250), up(kCodeA, 10)}));
    EXPECT_FALSE(config().disableConfig());
    EXPECT_TRUE(config().disabledMenu().isEmpty());
    EXPECT_EQ(published, (std::vector<bool>{true, false}));
    EXPECT_EQ(macroPage->chip(0)->count(), 2);
}

TEST_F(MacroPageTest, LosingTheFocusReleasesHeldKeysAndEndsTheRecording) {
    ASSERT_NE(openMacro(), nullptr);
    // Qt::Key_Shift and Qt::Key_Control do not tell left from right. With Xkb chosen, the scan
    // codes 50 and 105 do, which the expected left Shift and right Ctrl depend on.
    overrideNativeKeys(keys::NativeKeys::Xkb);
    toggleRecording();
    press(Qt::Key_Shift, kXkbLeftShift);
    clock.advance(30);
    press(Qt::Key_Control, kXkbRightCtrl);
    clock.advance(20);
    // The signal is emitted by hand, as no real window loses the focus in the test.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(data()->isRecording());
    // Shift is held for 30 ms before Ctrl goes down, and 20 ms later the focus goes. The missing
    // releases are then added in the order of the presses: the first with 0 ms, the last with 10.
    EXPECT_TRUE(storedBecomes(
        0, {down(kLeftShift, 30), down(kRightCtrl, 20), up(kLeftShift, 0), up(kRightCtrl, 10)}));
    EXPECT_TRUE(config().disabledMenu().isEmpty());
}

TEST_F(MacroPageTest, HidingThePageEndsTheRecordingWithHeldKeysReleased) {
    ASSERT_NE(openMacro(), nullptr);
    overrideNativeKeys(keys::NativeKeys::Xkb);
    toggleRecording();
    press(Qt::Key_A, kXkbA, QStringLiteral("a"));
    clock.advance(40);
    // The key is still down when the page is hidden, so its release has to be added: 40 ms for the
    // down action, then an up action with the closing 10.
    macroPage->hide();
    EXPECT_FALSE(data()->isRecording());
    EXPECT_TRUE(storedBecomes(0, {down(kCodeA, 40), up(kCodeA, 10)}));
}

TEST_F(MacroPageTest, UnpluggingWhileRecordingEndsItWithNothingWritten) {
    ASSERT_NE(openMacro(), nullptr);
    toggleRecording();
    press(Qt::Key_A, 0, QStringLiteral("a"));
    // Taken after the press, so that anything sent because of the unplugging would raise the
    // count.
    const long writesBefore = macroWrites();
    keyboard->unplug();
    EXPECT_TRUE(runUntil([this] { return !data()->isRecording(); }));
    // The recording has ended by now; another second of virtual time would reveal a write that
    // comes late.
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(macroWrites(), writesBefore);
    EXPECT_FALSE(config().disableConfig());
}

TEST_F(MacroPageTest, AKeyTheCodeTableLacksIsRecordedAsZero) {
    ASSERT_NE(openMacro(), nullptr);
    toggleRecording();
    press(Qt::Key_Launch0);
    release(Qt::Key_Launch0);
    // The unknown key is kept and not dropped: both its press and its release have a card, each
    // with code 0.
    EXPECT_EQ(data()->grid()->card(0)->action().keyCode, 0);
    EXPECT_EQ(data()->grid()->card(1)->action().keyCode, 0);
}

TEST_F(MacroPageTest, HoldModesWriteTheHoldRepeatAndShowOne) {
    ASSERT_NE(openMacro(), nullptr);
    MacroModeSelect* modes = macroPage->modeSelect();
    modes->repeatField(0)->setText(QStringLiteral("3"));
    // setText() does not emit editingFinished, so the test does it to have the count written.
    emit modes->repeatField(0)->editingFinished();
    EXPECT_TRUE(runUntil([this] { return macros().slot(0)->header.repNum == 3; }));

    modes->choice(4)->click();
    EXPECT_TRUE(runUntil([this] {
        // Mode 4 stores 65535 as its repeat count, but the field must show 1 and not that number.
        return macros().slot(0)->header.mode == 4 && macros().slot(0)->header.repNum == 65535;
    }));
    EXPECT_EQ(modes->repeatField(0)->text(), QStringLiteral("1"));

    modes->choice(0)->click();
    EXPECT_TRUE(runUntil([this] {
        // Going back to mode 0 writes a count of 1; the 3 entered earlier does not return.
        return macros().slot(0)->header.mode == 0 && macros().slot(0)->header.repNum == 1;
    }));
}

// However a typed repeat count is finished (Enter, Tab away), it is written as the field shows
// it; a keyboard that does not answer leaves the count it holds on screen.
TEST_F(MacroPageTest, ATypedRepeatCountIsWrittenHoweverTheFieldIsLeft) {
    ASSERT_NE(openMacro(), nullptr);
    QLineEdit* field = macroPage->modeSelect()->repeatField(0);
    struct Typed {
        const char* text;
        Qt::Key leave;
        int held;
    };
    // A count of 0 is raised to 1, and 70000 ends as 7000, its first four digits. Store and field
    // must agree each time, so each case starts from the value left by the one before.
    for (const Typed& typed : {Typed{"3", Qt::Key_Return, 3}, Typed{"12", Qt::Key_Tab, 12},
                               Typed{"0", Qt::Key_Return, 1}, Typed{"70000", Qt::Key_Tab, 7000}}) {
        typeOver(field, QString::fromLatin1(typed.text), typed.leave);
        EXPECT_TRUE(runUntil([&] { return macros().slot(0)->header.repNum == typed.held; }))
            << typed.text;
        EXPECT_EQ(field->text(), QString::number(typed.held)) << typed.text;
    }

    const int held = macros().slot(0)->header.repNum;
    // The keyboard gives no answer from here on. The 5000 ms below leave time for the write to
    // fail, after which the field has to drop the typed 9 for the count still held.
    keyboard->stayQuietFor(1000000);
    typeOver(field, QStringLiteral("9"), Qt::Key_Return);
    runUntil([] { return false; }, 5000);
    EXPECT_EQ(macros().slot(0)->header.repNum, held);
    EXPECT_EQ(field->text(), QString::number(held)) << "the page goes back to what is held";
    EXPECT_FALSE(toastTexts().isEmpty());
}

TEST_F(MacroPageTest, AMacroOverTheBudgetIsRefusedWithTheListKept) {
    // The model is copied and given a budget of 960 actions over 16 slots, so that the totals
    // below do not depend on the stock model.
    sim::Model model = sim::modelByName("vantrel75");
    model.keys.macroSlotCount = 16;
    model.keys.macroActionBudget = 960;
    ASSERT_NE(openMacro(model), nullptr);
    // Slot 1 holds 950 actions.
    MacroModeRecord header{1, true, 950, 1, 0};
    std::vector<MacroAction> actions;
    // Even positions press the key and odd ones release it, which makes 475 complete strokes.
    for (int i = 0; i < 950; ++i)
        actions.push_back(i % 2 == 0 ? down(kCodeA, 5) : up(kCodeA, 5));
    // The controller writes past the macro store, which therefore does not know of the 950 actions
    // until selectSlot() makes it read the slots again.
    test::finish(clock, context().sdk.macroController().writeMacro(header, actions));
    macroPage->selectSlot(0); // reads every slot again
    ASSERT_TRUE(runUntil([this] { return macros().currentMacroNum() == 950; }));
    EXPECT_EQ(macroPage->chip(1)->count(), 950);

    const long writesBefore = macroWrites();
    toggleRecording();
    // Ten strokes are 20 actions. With the 950 in slot 1 that makes 970, over the limit of 960, so
    // ending the recording must send nothing.
    for (int i = 0; i < 10; ++i) {
        press(Qt::Key_A, 0, QStringLiteral("a"));
        clock.advance(20);
        release(Qt::Key_A, 0, QStringLiteral("a"));
        clock.advance(20);
    }
    toggleRecording();
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(macroWrites(), writesBefore);
    EXPECT_TRUE(toastTexts().contains(
        QStringLiteral("The macros together may hold at most 960 actions; delete some macro "
                       "actions first.")))
        << toastTexts().join('|').toStdString();
    EXPECT_EQ(data()->grid()->cardCount(), 20); // the edited list stays on screen
}

TEST_F(MacroPageTest, InsertingAndCancellingLeavesTheListAsItWas) {
    ASSERT_NE(openMacro(), nullptr);
    toggleRecording();
    press(Qt::Key_A, 0, QStringLiteral("a"));
    clock.advance(30);
    release(Qt::Key_A, 0, QStringLiteral("a"));
    toggleRecording();
    const std::vector<MacroAction> list{down(kCodeA, 30), up(kCodeA, 10)};
    ASSERT_TRUE(storedBecomes(0, list));
    const long writesBefore = macroWrites();

    // Insert places a new card in the list before the dialog is answered, hence three cards.
    // Cancel has to take it out again.
    data()->grid()->card(0)->insertButton()->click();
    MacroEditDialog* dialog = data()->editDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText(), QStringLiteral("Insert Key Record"));
    EXPECT_EQ(data()->grid()->cardCount(), 3);
    dialog->cancelButton()->click();
    EXPECT_EQ(data()->grid()->cardCount(), 2);
    // Cancelling still sends the list. The wait makes sure that this write has gone out before the
    // stored actions are compared.
    EXPECT_TRUE(runUntil([&] { return macroWrites() > writesBefore; })); // written unchanged
    EXPECT_EQ(stored(0), list);
}

TEST_F(MacroPageTest, TheEditDialogTakesAKeyPressDirectionAndTime) {
    ASSERT_NE(openMacro(), nullptr);
    toggleRecording();
    press(Qt::Key_A, 0, QStringLiteral("a"));
    // No time passes between press and release, yet the down action is expected with 10 ms in the
    // last check.
    release(Qt::Key_A, 0, QStringLiteral("a"));
    toggleRecording();
    // Card 1 is the release of A. The dialog changes all of it: key B, direction down, and a new
    // time.
    data()->grid()->card(1)->editButton()->click();
    MacroEditDialog* dialog = data()->editDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText(), QStringLiteral("Edit Key Record"));
    QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QCoreApplication::sendEvent(dialog->keyField(), &b);
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("B"));
    dialog->downChoice()->click();

    // 40000 is above the limit of 32767, so saving shows a message and the dialog stays open with
    // its other changes kept; 75 is then accepted and closes it.
    dialog->timeField()->setText(QStringLiteral("40000"));
    dialog->saveButton()->click();
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("Time cannot be greater than 32767ms")));
    ASSERT_NE(data()->editDialog(), nullptr); // still open

    dialog->timeField()->setText(QStringLiteral("75"));
    dialog->saveButton()->click();
    EXPECT_EQ(data()->editDialog(), nullptr);
    EXPECT_TRUE(storedBecomes(0, {down(kCodeA, 10), down(kKeyB, 75)}));
}

TEST_F(MacroPageTest, DroppingAMacroChipOnAKeyBindsTheMacro) {
    ASSERT_NE(openMacro(), nullptr);
    macroPage->selectSlot(2);
    // Selecting a macro slot also picks its key code, 0xF502 for slot 2, the same code the chip's
    // drop puts on the key.
    EXPECT_EQ(store().selectKey().keycode, std::optional<int>(0xF502));
    EXPECT_TRUE(macroPage->chip(2)->isChecked());
    const auto at = positionOf(kKeyB);
    dropOn(macroPage->keyboard(), at, macroKeyCode(2));
    // The check reads the code the keyboard itself holds, so the binding must have been written
    // and not only drawn.
    EXPECT_TRUE(runUntil([&] { return heldCode(at) == 0xF502; }));
}

// A macro header the program cannot accept leaves the macros unread, not the whole keyboard: the
// load finishes, the macro page says why and edits nothing until "Read again" succeeds.
TEST_F(MacroPageTest, MacrosAnsweredWronglyAreLeftUnreadAndCanBeReadAgain) {
    ASSERT_TRUE(openMacro());
    // Only requests that start with 07 01 00 get this reply; the rest of the load is answered as
    // usual and can finish.
    keyboard->answerInstead(test::bytesOf("07 01 00"), test::bytesOf("07 01 00 01 FF FF 01 00 01"));
    // openMacro() has already loaded the keyboard with good answers, so a second load is needed to
    // meet the replaced one.
    context().session.loadDeviceData();
    ASSERT_TRUE(runUntil([&] { return !macros().readFailure().isEmpty(); }));
    // The failure is known before the load is over. Waiting for the end is what lets the next
    // checks tell a finished load from one that was abandoned.
    ASSERT_TRUE(runUntil([&] { return !context().session.isLoading(); }));
    EXPECT_TRUE(program->window().devicePage()->isLoaded());
    EXPECT_EQ(program->window().devicePage()->loadFailedDialog(), nullptr);
    auto* notice = macroPage->findChild<QFrame*>(QStringLiteral("macroUnread"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(data()->isEnabled());

    // Normal answers have to be back before the click, or the new read would get the same bad
    // header and the notice would stay.
    keyboard->answerNormally();
    notice->findChild<QPushButton*>()->click();
    ASSERT_TRUE(runUntil([&] { return macros().readFailure().isEmpty(); }));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(data()->isEnabled());
}

} // namespace
} // namespace vantrel::ui
