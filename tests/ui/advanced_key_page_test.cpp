// The advanced key page on a virtual keyboard in virtual time: the refusals and toasts of
// Confirm and Delete, how a stored pair opens, the version gates, and what reaches the keyboard.

#include "custom_key_fixture.h"

#include "sim/higher_key_part.h"
#include "ui/advanced_keys/advanced_key_help_dialog.h"
#include "ui/advanced_keys/advanced_key_page.h"
#include "ui/advanced_keys/character_card.h"
#include "ui/advanced_keys/demo_view.h"
#include "ui/advanced_keys/dks_editor.h"
#include "ui/advanced_keys/key_slot.h"
#include "ui/advanced_keys/mpt_editor.h"
#include "ui/advanced_keys/pair_editor.h"

#include <QDoubleSpinBox>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace vantrel::ui {
namespace {

constexpr int kKeyD = 7;
constexpr int kMute = 8418;
// The first two bytes by which advancedWrites() recognises a request that writes advanced keys.
constexpr std::uint8_t kHigherKeyClass = 6;
constexpr std::uint8_t kWrite = 2;

// Opens the page through the menu, drives it with mouse events and button clicks, and looks at
// both ends: the page's models and toasts, and what the virtual keyboard received and stored. Each
// helper that triggers reads or writes settles afterwards, so a test can check the result on its
// next line.
class AdvancedKeyPageTest : public CustomKeyPageTest {
protected:
    // Yields null when the keyboard does not open or the page is not found, so tests assert on the
    // result before using it. A test can pass a changed model, for example one with an older
    // protocol version.
    AdvancedKeyPage* openAdvanced(sim::Model model = sim::modelByName("vantrel75")) {
        if (!open(model))
            return nullptr;
        program->window().devicePage()->menu()->entry(QStringLiteral("highLevelKey"))->click();
        settle();
        return program->window().devicePage()->findChild<AdvancedKeyPage*>();
    }

    // Lets the page's reads and writes finish (the key test card's clean-up keeps a timer).
    void settle() {
        // The condition is never true, so the whole time span runs instead of stopping at the
        // first event.
        runUntil([] { return false; }, 300);
    }

    // Sends the press and release straight to the keyboard view at the centre of the cap. The
    // release carries no held buttons, as Qt reports it for a real click.
    void clickKey(AdvancedKeyPage* page, std::pair<int, int> at) {
        DeviceKeyboard* view = page->keyboard();
        const QPointF point = view->capCentre(at.first, at.second);
        QMouseEvent press(QEvent::MouseButtonPress, point, view->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, view->mapToGlobal(point),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &release);
        settle();
    }

    // Counts since the last clearTraffic(), so a test clears the traffic just before the action it
    // wants to measure. The size check comes before the two bytes are read.
    long advancedWrites() const {
        long writes = 0;
        for (const auto& record : keyboard->traffic())
            if (record.direction == sim::TrafficRecord::Direction::ToKeyboard &&
                record.data.size() > 1 && record.data[0] == kHigherKeyClass &&
                record.data[1] == kWrite)
                ++writes;
        return writes;
    }

    // Reads the virtual keyboard's own memory for its current profile slot, so a value that only
    // reached the page's models does not count as stored.
    std::optional<HigherKeyRecord> stored(std::pair<int, int> at) {
        return keyboard->part<sim::HigherKeyPart>()->recordAt(keyboard->state().profileSlot,
                                                              at.first, at.second);
    }

    // The cast is unchecked: it relies on the editor for "socd" being a PairEditor.
    static void socdSetMode(AdvancedKeyPage* page, int mode) {
        static_cast<PairEditor*>(page->editor(QStringLiteral("socd")))->modeButton(mode)->click();
    }

    void confirm(AdvancedKeyPage* page) {
        page->confirmButton()->click();
        settle();
    }
};

TEST_F(AdvancedKeyPageTest, OpensOnSocdWithTwoKeySelectionAndReadsTheAdvancedKeys) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentType(), QStringLiteral("socd"));
    EXPECT_TRUE(page->keyboard()->rules().picksTwoKeys());
    EXPECT_TRUE(page->typeButton(QStringLiteral("rs")));
}

TEST_F(AdvancedKeyPageTest, BelowProtocol109TheMenuHasSixTypes) {
    sim::Model model = sim::modelByName("vantrel75");
    // The version has to be set before the page opens, as the menu is built for the connected
    // model.
    model.protocolVersion = {1, 0, 8, 0};
    AdvancedKeyPage* page = openAdvanced(model);
    ASSERT_NE(page, nullptr);
    for (const QString& type : advanced::typeMenu(false))
        EXPECT_TRUE(page->typeButton(type)) << type.toStdString();
    EXPECT_FALSE(page->typeButton(QStringLiteral("rs")));
    // Below 1.1.3.0 DKS offers extended list B and no mouse characters.
    page->typeButton(QStringLiteral("dks"))->click();
    std::size_t shown = 0;
    // isVisibleTo(page) asks whether a card would show along with the page, so cards that are
    // merely hidden are left out of the count.
    for (auto* card : page->characterCards())
        shown += card->isVisibleTo(page) ? 1 : 0;
    EXPECT_EQ(shown, 2u);
}

TEST_F(AdvancedKeyPageTest, AMediaOrMacroKeyIsRefusedWhateverTheEditorHolds) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    page->typeButton(QStringLiteral("tgl"))->click();
    for (int code : {kMute, int(keys::kMacroBase)}) {
        SCOPED_TRACE(code);
        const auto at = positionOf(kKeyB);
        KeyboardLayout layout = store().keyboardLayout();
        // The code is placed in the store's layout directly, and the key is selected there too, so
        // the test does not depend on how such a key is assigned or clicked.
        vantrel::keyAt(layout, at.first, at.second)->keyValue = code;
        store().setKeyboardLayout(layout);
        store().setActiveKeys({keyPositionText(at.first, at.second)});
        // Gives the editor a valid character, so the refusal can only be due to the selected key.
        page->models().tgl.kc = kKeyA;
        keyboard->clearTraffic();
        confirm(page);
        EXPECT_TRUE(
            toastTexts().contains(QStringLiteral("Advanced keys can only bind basic characters")));
        EXPECT_EQ(advancedWrites(), 0);
        // Puts the original key back, so the second round starts from the same layout as the
        // first.
        layout = store().keyboardLayout();
        vantrel::keyAt(layout, at.first, at.second)->keyValue = kKeyB;
        store().setKeyboardLayout(layout);
    }
}

TEST_F(AdvancedKeyPageTest, MptDepthsThatDoNotRiseWarnWhileTypingAndAreNotWritten) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    page->typeButton(QStringLiteral("mpt"))->click();
    clickKey(page, positionOf(kKeyA));
    auto* mpt = static_cast<MptEditor*>(page->editor(QStringLiteral("mpt")));
    // 1.0 passes the untouched second depth or not, but the next line leaves 1.0, 1.0, 1.5, where
    // the second does not exceed the first.
    mpt->depthField(0)->setValue(1.0);
    mpt->depthField(1)->setValue(1.0); // 1.0, 1.0, 1.5: the warning shows while typing
    const QString warning = QStringLiteral("The three depth values must be in ascending order, "
                                           "each value must be greater than the previous one");
    EXPECT_EQ(toastTexts().count(warning), 1);
    // 1.0, 0.9, 1.5 is out of order as well, so both of these changes would warn if the warning
    // were not held back.
    mpt->depthField(1)->setValue(0.9); // within 800 ms: no second warning
    mpt->depthField(1)->setValue(1.0);
    EXPECT_EQ(toastTexts().count(warning), 1);
    keyboard->clearTraffic();
    confirm(page);
    // At least one, since a repeat on Confirm may still fall within the time in which the warning
    // is held back. The refusal itself is shown by the missing write and record.
    EXPECT_GE(toastTexts().count(warning), 1);
    EXPECT_EQ(advancedWrites(), 0);
    EXPECT_FALSE(stored(positionOf(kKeyA)));
}

TEST_F(AdvancedKeyPageTest, SocdNeedsTwoKeysAndTwoCodes) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    const auto a = positionOf(kKeyA);
    const auto d = positionOf(kKeyD);
    // One key only, so Confirm has to stop at the key count before it looks at the codes.
    clickKey(page, a);
    confirm(page);
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("Please select two keys")));

    clickKey(page, d);
    // The characters follow the order of the clicks: the first key fills Key A, the second Key B.
    EXPECT_EQ(page->models().socd.kcs, (std::array<int, 2>{kKeyA, kKeyD}));
    auto* socd = static_cast<PairEditor*>(page->editor(QStringLiteral("socd")));
    click(socd->keySlot(1)); // a click on a filled box empties it
    // 0 stands for an empty box. Both keys remain selected, so the next Confirm gets past the key
    // count and fails on the codes instead.
    EXPECT_EQ(page->models().socd.kcs[1], 0);
    keyboard->clearTraffic();
    confirm(page);
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("Key A and Key B cannot be empty")));
    EXPECT_EQ(advancedWrites(), 0);
}

TEST_F(AdvancedKeyPageTest, TheSecondKeyOfAStoredAPriorityPairOpensAsKeyAWithBPriority) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    const auto a = positionOf(kKeyA);
    const auto d = positionOf(kKeyD);
    clickKey(page, a);
    clickKey(page, d);
    // Mode 1 gives priority to Key A, here the key clicked first.
    socdSetMode(page, 1);
    confirm(page);
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("Saved successfully")));
    ASSERT_TRUE(stored(a));
    // The badge is checked on the second key, which shows that the pair marks both its positions
    // and not just the one clicked first.
    EXPECT_EQ(page->keyboard()->capMarks(d.first, d.second).badge, QStringLiteral("SOCD"));

    // Moves to another type first, so that the return to "socd" must come from clicking the stored
    // key.
    page->typeButton(QStringLiteral("dks"))->click();
    clickKey(page, d);
    EXPECT_EQ(page->currentType(), QStringLiteral("socd"));
    // Seen from D the pair is turned round: A, D with mode 1 opens as D, A with mode 2. The key
    // that has priority is still A; only its place in the editor has changed.
    EXPECT_EQ(page->models().socd.mode, 2);
    EXPECT_EQ(page->models().socd.kcs, (std::array<int, 2>{kKeyD, kKeyA}));
    EXPECT_EQ(store().activeKeys(), (QStringList{keyPositionText(d.first, d.second),
                                                 keyPositionText(a.first, a.second)}));

    // Delete removes both keys of the pair.
    page->deleteButton()->click();
    settle();
    EXPECT_FALSE(stored(a));
    EXPECT_FALSE(stored(d));
    EXPECT_TRUE(store().activeKeys().isEmpty());
}

TEST_F(AdvancedKeyPageTest, DksTravelsAreWrittenAsSetEvenWithTheFirstAboveTheSecond) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    page->typeButton(QStringLiteral("dks"))->click();
    const auto at = positionOf(kKeyB);
    clickKey(page, at);
    // 3.0 above 1.0 would be refused as an MPT depth order; for DKS it has to reach the keyboard
    // unchanged and unsorted.
    page->models().dks.db = 3.0;
    page->models().dks.db2 = 1.0;
    auto* dks = static_cast<DksEditor*>(page->editor(QStringLiteral("dks")));
    // The character is selected before the box is clicked, because the click takes whatever is
    // selected at that moment.
    store().updateSelectKeycode(kKeyD);
    click(dks->slotAt(0)); // an empty box takes the selected character
    EXPECT_EQ(page->models().dks.dks[0], kKeyD);
    confirm(page);
    const auto record = stored(at);
    ASSERT_TRUE(record);
    // get_if yields null when the record holds another type, so the assertion also proves that a
    // DKS record was written.
    const auto* body = std::get_if<HigherKeyDks>(&record->data);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->dbs, (std::array<double, 2>{3.0, 1.0}));
    EXPECT_EQ(body->kcs[0], kKeyD);
}

// Every way of moving the last MPT depth (keys and the wheel on its slider, typing in its field)
// shows in the field and on the slider, and is what Confirm writes to the keyboard.
TEST_F(AdvancedKeyPageTest, EveryInputOnAnMptDepthIsShownAndWrittenOnConfirm) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    // A widget only receives keyboard focus in an active window, and the cases below set focus on
    // the slider.
    program->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program->window()));
    page->typeButton(QStringLiteral("mpt"))->click();
    const auto at = positionOf(kKeyB);
    clickKey(page, at);
    auto* mpt = static_cast<MptEditor*>(page->editor(QStringLiteral("mpt")));
    // One character and two depths below the starting 2.0 make the record complete, so Confirm is
    // not refused for a reason unrelated to the input under test.
    page->models().mpt.dks[0] = kKeyD;
    mpt->depthField(0)->setValue(0.5);
    mpt->depthField(1)->setValue(1.0);
    QSlider* slider = mpt->depthSlider(2);
    QDoubleSpinBox* field = mpt->depthField(2);
    const auto key = [slider](Qt::Key k) { return [slider, k] { QTest::keyClick(slider, k); }; };
    const auto wheel = [slider] {
        const QPointF centre(slider->width() / 2.0, slider->height() / 2.0);
        // An angle delta of 120 is one notch of an ordinary mouse wheel.
        QWheelEvent event(centre, slider->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider, &event);
    };
    const auto typed = [field] {
        // Selecting everything makes the typed text replace the old value instead of being
        // inserted into it; Enter then commits it.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("2.7"));
        QTest::keyClick(field, Qt::Key_Enter);
    };
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {{"arrow right", key(Qt::Key_Right)}, {"arrow up", key(Qt::Key_Up)},
                 {"page up", key(Qt::Key_PageUp)},    {"end", key(Qt::Key_End)},
                 {"wheel", wheel},                    {"typed", typed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from 2.0 again, so a value left by the previous case cannot pass for
        // the effect of this one.
        field->setValue(2.0);
        slider->setFocus(Qt::TabFocusReason);
        c.act();
        const double shown = field->value();
        EXPECT_NE(shown, 2.0);
        // The slider counts in tenths: 2.7 in the field is 27 on the slider. Rounding matters
        // because a product just below a whole number would be cut down by the conversion to int.
        EXPECT_EQ(slider->value(), int(std::lround(shown * 10)));
        confirm(page);
        const auto record = stored(at);
        ASSERT_TRUE(record) << toastTexts().join(QStringLiteral(" | ")).toStdString();
        const auto* body = std::get_if<HigherKeyMpt>(&record->data);
        ASSERT_NE(body, nullptr);
        // Compared with what the field showed before Confirm, so the value on screen, in the
        // keyboard and in the model must all agree.
        EXPECT_DOUBLE_EQ(body->dbs[2], shown);
        EXPECT_DOUBLE_EQ(page->models().mpt.dbs[2], shown);
    }
}

TEST_F(AdvancedKeyPageTest, DeleteWithNothingSelectedShowsOneToastHoweverOftenPressed) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    // The presses follow one another without running the clock in between, so all three fall
    // within the same moment.
    for (int i = 0; i < 3; ++i)
        page->deleteButton()->click();
    runUntil([] { return false; }, 100);
    EXPECT_EQ(toastTexts().count(QStringLiteral("Delete failed")), 1);
}

TEST_F(AdvancedKeyPageTest, TheHelpDialogPlaysItsDemonstrationAtOnceAndCloses) {
    AdvancedKeyPage* page = openAdvanced();
    ASSERT_NE(page, nullptr);
    page->infoButton()->click();
    AdvancedKeyHelpDialog* help = page->helpDialog();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->demo()->isPlaying());
    ASSERT_NE(help->variantButton(0), nullptr);
    EXPECT_TRUE(help->variantButton(0)->isChecked()); // "Last Override" first
    // The same button starts and stops the demonstration; as it is already playing, this click
    // stops it.
    help->demo()->playButton()->click();
    EXPECT_FALSE(help->demo()->isPlaying());
    help->understandButton()->click();
    EXPECT_FALSE(help->isVisible());
    // Closing hides the dialog at once but deletes it later. Delivering the pending deletions here
    // lets the test see that the page no longer holds the dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->helpDialog(), nullptr);
}

} // namespace
} // namespace vantrel::ui
