// The key remapping page against the virtual keyboard in virtual time: palette picks and drops,
// the combination editor and the gated lighting codes.

#include "custom_key_fixture.h"

#include "features/keys/key_combination.h"
#include "features/keys/key_presentation.h"

#include <QLabel>

namespace vantrel::ui {
namespace {

// Opens the page on a virtual keyboard, acts through clicks, drops or the store's selection, and
// then lets virtual time run until the keyboard holds the expected code. Checks often look at both
// ends, the store for what the program believes and heldCode for what was really written. Where
// nothing may be written, a test runs a fixed stretch of time instead and then looks for changes.
// Positions are looked up by code before a key is changed, since the lookup fails once the code is
// gone.
TEST_F(CustomKeyPageTest, PaletteKeyPickedAndDroppedIsWrittenToTheKeyboard) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    const auto target = positionOf(kKeyA);
    PaletteKey* key = paletteKey(page->tabPage(0), kKeyB);
    ASSERT_NE(key, nullptr);
    click(key);
    EXPECT_EQ(store().selectKey().keycode, kKeyB);
    EXPECT_TRUE(key->isChecked());

    // dropOn aims at capCentre, so the drawing gets a definite size first.
    page->keyboard()->resize(900, 400);
    dropOn(page->keyboard(), target, kKeyB);
    ASSERT_TRUE(runUntil([&] { return heldCode(target) == kKeyB; }));
    EXPECT_EQ(store().getKeycode(target.first, target.second), kKeyB);

    // The special list's empty key clears a key.
    PaletteKey* empty = paletteKey(page->tabPage(3), 0);
    ASSERT_NE(empty, nullptr);
    // 0 is a code like the others here: the drop must write it and not treat it as nothing
    // dropped.
    dropOn(page->keyboard(), target, 0);
    EXPECT_TRUE(runUntil([&] { return heldCode(target) == 0; }));
}

TEST_F(CustomKeyPageTest, CtrlAltAAppliesCombination0x1504) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    DeviceConfigCustomKeyCombine* editor = page->combinationEditor();
    // B's key is the trigger and A the key it will send. In the result 0x1504 the low byte 0x04 is
    // kKeyA, and the high byte 0x15 comes from having Ctrl and Alt on.
    const auto target = positionOf(kKeyB);
    EXPECT_TRUE(editor->modifierButton(keys::kModCtrl)->isChecked());
    EXPECT_FALSE(editor->applyButton()->isEnabled());
    EXPECT_EQ(editor->triggerText(), QStringLiteral("-"));

    // A selected key is named "row-col", so row 2 and column 3 give "2-3". Selecting it is what
    // fills in the editor's trigger.
    store().setActiveKeys({QStringLiteral("%1-%2").arg(target.first).arg(target.second)});
    EXPECT_EQ(editor->triggerText(), QStringLiteral("B"));
    // Ctrl is on from the start, so this one click makes Ctrl+Alt.
    editor->modifierButton(keys::kModAlt)->click();
    click(paletteKey(editor->palette(), kKeyA));
    EXPECT_EQ(editor->associatedKey(), kKeyA);
    ASSERT_TRUE(editor->applyButton()->isEnabled());
    editor->applyButton()->click();

    ASSERT_TRUE(runUntil([&] { return heldCode(target) == 0x1504; }));
    // The result of this wait is not used; the EXPECT after it reports a missing toast.
    runUntil([&] { return toastTexts().contains(QStringLiteral("组合键设置成功")); });
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("组合键设置成功")));
    EXPECT_EQ(store().getKeycode(target.first, target.second), 0x1504);
    EXPECT_EQ(keys::keyCapTooltip(0x1504, {}), QStringLiteral("Alt+Ctrl+A"));
    // Afterwards the editor starts over: no selection, no key, Ctrl only.
    EXPECT_TRUE(store().activeKeys().isEmpty());
    EXPECT_EQ(editor->associatedKey(), std::nullopt);
    EXPECT_EQ(editor->modifierMask(), keys::kModCtrl);

    // The same key now holds a combination code, so the trigger reads "combine" and no longer "B".
    store().setActiveKeys({QStringLiteral("%1-%2").arg(target.first).arg(target.second)});
    EXPECT_EQ(editor->triggerText(), QStringLiteral("combine"));
}

TEST_F(CustomKeyPageTest, AllModifiersOffIsRefusedAndWritesNothing) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    DeviceConfigCustomKeyCombine* editor = page->combinationEditor();
    const auto target = positionOf(kKeyB);
    store().setActiveKeys({QStringLiteral("%1-%2").arg(target.first).arg(target.second)});
    click(paletteKey(editor->palette(), kKeyA));
    // Ctrl was the only modifier on, so clicking it brings the mask to 0 while a trigger and a key
    // are still chosen.
    editor->modifierButton(keys::kModCtrl)->click();
    ASSERT_EQ(editor->modifierMask(), 0);
    editor->applyButton()->click();
    // A full second passes, so that a wrong write would show in heldCode.
    runUntil([] { return false; }, 1000);

    EXPECT_TRUE(
        toastTexts().contains(QStringLiteral("请至少选择一个修饰键（如 Win、Shift、Ctrl、Alt）")));
    EXPECT_EQ(heldCode(target), kKeyB);
    // A refusal keeps the chosen key and the selection, so the user only has to add a modifier; a
    // successful apply clears both.
    EXPECT_EQ(editor->associatedKey(), kKeyA);
    EXPECT_EQ(store().activeKeys().size(), 1);
}

TEST_F(CustomKeyPageTest, LayerSwitchCodeWaitsForTheConfirmation) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    constexpr int kSwitchToFn1 = 61697;
    const auto target = positionOf(kKeyA);
    page->keyboard()->resize(900, 400);
    dropOn(page->keyboard(), target, kSwitchToFn1);
    // The second passes with the dialog unanswered, which shows that the write really waits and is
    // not just slow.
    runUntil([] { return false; }, 1000);
    auto* dialog = page->findChild<MessageDialog*>(QStringLiteral("layerSwitchConfirm"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->bodyText(), context().tr(QStringLiteral("messages.keyboardFnClearTip")));
    EXPECT_EQ(heldCode(target), kKeyA);
    dialog->confirmButton()->click();
    EXPECT_TRUE(runUntil([&] { return heldCode(target) == kSwitchToFn1; }));
}

TEST_F(CustomKeyPageTest, LayerSwitchCodeOnTheTopLayerIsWrittenWithoutAsking) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    constexpr int kSwitchToFn1 = 61697;
    constexpr int kTopLayer = 3;
    page->layerButton(kTopLayer)->click();
    // The click only starts the layer change. positionOf searches the shown layer and the drop
    // writes to it, so both must wait until the store has moved on.
    ASSERT_TRUE(runUntil([&] { return store().fnLayer() == kTopLayer; }));
    EXPECT_TRUE(page->layerButton(kTopLayer)->isChecked());
    // The top layer need not hold A, so the code at row 1, column 1 is used. positionOf returns
    // the first key with that code, which can be an earlier one.
    const auto target = positionOf(store().keyboardLayout()[1][1].keyValue);
    page->keyboard()->resize(900, 400);
    dropOn(page->keyboard(), target, kSwitchToFn1);
    const auto& state = keyboard->state();
    // heldCode reads the main layer only, so this reads the same tables at kTopLayer.
    auto heldOnTop = [&] {
        return state.profiles.profile(state.profileSlot)
            .keyMaps[0][kTopLayer][std::size_t(target.first)][std::size_t(target.second)];
    };
    EXPECT_TRUE(runUntil([&] { return heldOnTop() == kSwitchToFn1; }));
    EXPECT_EQ(page->findChild<MessageDialog*>(QStringLiteral("layerSwitchConfirm")), nullptr);
}

TEST_F(CustomKeyPageTest, MacButtonSwitchesTheSystemOnConfirming) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    QPushButton* mac = page->systemButton(QStringLiteral("MAC"));
    mac->click();
    EXPECT_FALSE(mac->isChecked()); // nothing changes before the confirmation
    auto* dialog = page->findChild<MessageDialog*>(QStringLiteral("systemSwitchConfirm"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->bodyText(), QStringLiteral("Confirm to switch system?"));
    dialog->confirmButton()->click();
    // The keyboard reports the new system before the program has finished: the success toast waits
    // for the new key map to be read and so needs its own wait.
    ASSERT_TRUE(runUntil([&] { return keyboard->state().systemType == 1; }));
    EXPECT_TRUE(runUntil(
        [&] { return toastTexts().contains(QStringLiteral("System switched successfully")); }));
    EXPECT_TRUE(mac->isChecked());
    EXPECT_FALSE(page->systemButton(QStringLiteral("WIN"))->isChecked());
}

TEST_F(CustomKeyPageTest, RestorePutsTheFactoryKeysBackUnderTheLoadingNotice) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->restoreButton()->isVisibleTo(page));
    const auto target = positionOf(kKeyA);
    page->keyboard()->resize(900, 400);
    // Changes a key first, so that the restore has something to undo.
    dropOn(page->keyboard(), target, kKeyB);
    ASSERT_TRUE(runUntil([&] { return heldCode(target) == kKeyB; }));

    LoadingIndicator* loading = context().loading;
    ASSERT_NE(loading, nullptr);
    QStringList notices;
    // Connected before the restore starts, so no progress signal is missed. Each signal records
    // the text the notice shows at that moment.
    QObject::connect(&store(), &KeyboardStore::restoreProgress,
                     [&] { notices << loading->text(); });
    confirmRestore(page);
    EXPECT_TRUE(loading->isActive());
    // Restoring takes many exchanges with the keyboard, so the limit is ten minutes of virtual
    // time instead of the usual 30 seconds. Both conditions must hold together: the notice is gone
    // and the key is back.
    ASSERT_TRUE(
        runUntil([&] { return !loading->isActive() && heldCode(target) == kKeyA; }, 600000));
    EXPECT_EQ(store().getKeycode(target.first, target.second), kKeyA);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().startsWith(QStringLiteral("Restoring...")));
    EXPECT_TRUE(page->restoreButton()->isEnabled());
}

TEST_F(CustomKeyPageTest, RestoreAsksFirstAndCancellingWritesNothing) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    // Before the factory defaults are read, the button shows a message instead of the dialog, so
    // the test waits for them.
    ASSERT_TRUE(runUntil([&] { return store().hasFactoryDefaults(); }));
    // Drops the traffic of the load, so that the loop below sees only what follows the click.
    keyboard->clearTraffic();
    page->restoreButton()->click();
    MessageDialog* dialog = restoreDialog(page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialogText"))->text(),
              context().tr(QStringLiteral("messages.restoreDefaultLayoutConfirm")));
    dialog->cancelButton()->click();
    runUntil([] { return false; }, 5000);
    // No key written (SetKeyCode: class 3, command 4) and the system left as it was.
    for (const auto& record : keyboard->traffic()) {
        if (record.direction == sim::TrafficRecord::Direction::ToKeyboard) {
            EXPECT_FALSE(record.data[0] == 3 && record.data[1] == 4);
        }
    }
    EXPECT_EQ(keyboard->state().systemType, 0);
    EXPECT_FALSE(context().loading->isActive());
    EXPECT_FALSE(context().session.isWriting());
}

TEST_F(CustomKeyPageTest, SmallWindowsPutTheButtonsAboveTheDrawingAndFitThePalette) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel108"));
    ASSERT_NE(page, nullptr);
    // The widgets may have different parents, so both are compared in window coordinates. With the
    // upper one's bottom edge at 120, the lower one must start at 120 or more.
    auto below = [](QWidget* upper, QWidget* lower) {
        const QPoint top = upper->mapTo(upper->window(), QPoint(0, upper->height()));
        return lower->mapTo(lower->window(), QPoint(0, 0)).y() >= top.y();
    };
    auto* basic = static_cast<PaletteKeyboard*>(page->tabPage(0));
    // Going from small to wide on one page also checks that the small arrangement is undone.
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        program->window().resize(size);
        for (int settle = 0; settle < 3; ++settle) // layouts settle over a few event rounds
            runUntil([] { return false; }, 0);
        // Comparing with this flag tests both directions: at 800 the buttons must be above the
        // drawing and the palette stacked, at 1920 neither may be so.
        const bool small = size.width() < 1000;
        SCOPED_TRACE(size.width());
        EXPECT_EQ(below(page->layerButton(0), page->keyboard()), small);
        EXPECT_EQ(below(page->systemButton(QStringLiteral("WIN")), page->keyboard()), small);
        EXPECT_EQ(basic->isStacked(), small);
        // The palette never needs to scroll sideways.
        EXPECT_LE(basic->width(), page->tabs()->width());
    }
}

class CustomKeyLightingTest : public CustomKeyPageTest,
                              public ::testing::WithParamInterface<int> {};

// The parameter is the number of lighting areas; the palette must offer the same 18 codes whatever
// it is.
TEST_P(CustomKeyLightingTest, LightingTabOffers18Codes) {
    sim::Model model = sim::modelByName("vantrel75");
    // The model is a copy and is changed before open, because the program learns the areas while
    // it loads the keyboard.
    model.keys.lightingAreas.clear();
    for (int area = 0; area < GetParam(); ++area)
        model.keys.lightingAreas.push_back({area, 8, 1, 12});
    DeviceConfigCustomKey* page = open(model);
    ASSERT_NE(page, nullptr);
    // Makes sure the program really saw the changed number of areas; otherwise the count below
    // would prove nothing about it.
    ASSERT_EQ(context().session.global().state().lightingAreaTotal, GetParam());
    EXPECT_EQ(page->lightingPalette()->findChildren<PaletteKey*>().size(), 18);
}

INSTANTIATE_TEST_SUITE_P(Areas, CustomKeyLightingTest, ::testing::Values(2, 5));

} // namespace
} // namespace vantrel::ui
