// The key remapping page shows why a change did not happen: failed drops, layer changes, system
// switches and a restore that cannot run yet.

#include "custom_key_fixture.h"

namespace vantrel::ui {
namespace {

class CustomKeyFailures : public CustomKeyPageTest {
protected:
    // The keyboard answers after 1 ms, so the test can step between its answers.
    DeviceConfigCustomKey* openSlowly() {
        backend.startWatching();
        keyboard = backend.addKeyboard(sim::modelByName("vantrel75"));
        keyboard->setLatency(1);
        return openPage();
    }

    DeviceConfigCustomKey* openAndSettle() {
        DeviceConfigCustomKey* page = openSlowly();
        // The factory defaults are read when the link is idle; let that finish first.
        runUntil([this] { return store().hasFactoryDefaults(); });
        return page;
    }

    // Presses a system button and confirms the dialog it opens.
    void confirmSystemSwitch(DeviceConfigCustomKey* page, const QString& type) {
        page->systemButton(type)->click();
        auto* dialog = page->findChild<MessageDialog*>(QStringLiteral("systemSwitchConfirm"));
        ASSERT_NE(dialog, nullptr);
        dialog->confirmButton()->click();
    }

    bool showsTimeout() {
        return runUntil([this] { return toastTexts().contains(QStringLiteral("timeout")); });
    }
    QString switchSuccess() {
        return program->catalogue().translate(QStringLiteral("messages.keyboardSwitchSuccess"));
    }
};

TEST_F(CustomKeyFailures, AWriteTheKeyboardDoesNotAnswerShowsWhy) {
    DeviceConfigCustomKey* page = openAndSettle();
    ASSERT_NE(page, nullptr);
    page->keyboard()->resize(900, 400);
    const auto target = positionOf(kKeyA);
    keyboard->stayQuietFor(3);
    dropOn(page->keyboard(), target, kKeyB);
    EXPECT_TRUE(showsTimeout());
    EXPECT_EQ(heldCode(target), kKeyA);
}

TEST_F(CustomKeyFailures, ALayerThatCannotBeReadShowsWhy) {
    DeviceConfigCustomKey* page = openAndSettle();
    ASSERT_NE(page, nullptr);
    keyboard->stayQuietFor(3);
    page->layerButton(1)->click();
    EXPECT_TRUE(showsTimeout());
}

TEST_F(CustomKeyFailures, ARefusedSystemSwitchShowsWhyAndNoSuccess) {
    DeviceConfigCustomKey* page = openAndSettle();
    ASSERT_NE(page, nullptr);
    keyboard->stayQuietFor(3);
    confirmSystemSwitch(page, QStringLiteral("MAC"));
    EXPECT_TRUE(showsTimeout());
    runUntil([] { return false; }, 5000);
    EXPECT_FALSE(toastTexts().contains(switchSuccess()));
    EXPECT_EQ(context().session.global().state().system, QStringLiteral("WIN"));
}

TEST_F(CustomKeyFailures, SystemSwitchSucceedsOnlyOnceTheNewKeyMapIsRead) {
    DeviceConfigCustomKey* page = openAndSettle();
    ASSERT_NE(page, nullptr);
    confirmSystemSwitch(page, QStringLiteral("MAC"));
    // The switch itself went through; the reading of the new map that follows gets no answer.
    ASSERT_TRUE(runUntil([this] { return context().session.global().state().system == "MAC"; }));
    keyboard->stayQuietFor(3);
    EXPECT_TRUE(showsTimeout());
    runUntil([] { return false; }, 5000);
    EXPECT_FALSE(toastTexts().contains(switchSuccess()));
}

TEST_F(CustomKeyFailures, RestoreBeforeTheFactoryDefaultsArriveSaysWhy) {
    DeviceConfigCustomKey* page = openSlowly();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(store().hasFactoryDefaults());
    keyboard->clearTraffic();
    page->restoreButton()->click();
    runUntil([] { return false; }, 0);
    EXPECT_EQ(toastTexts(), QStringList{program->catalogue().translate(
                                QStringLiteral("messages.restoreDefaultsNotRead"))});
    EXPECT_TRUE(page->restoreButton()->isEnabled());
}

} // namespace
} // namespace vantrel::ui
