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

// A keyboard that goes silent part-way through the load: no page shows zero travels and blank
// keys; the window offers to read it again (which then succeeds) or to go back to connect.
TEST_F(CustomKeyFailures, ALoadThatStopsPartWayOffersReadAgainOrBack) {
    backend.startWatching();
    keyboard = backend.addKeyboard(sim::modelByName("vantrel75"));
    keyboard->setLatency(1);
    // Steps virtual time answer by answer until the keyboard saw `records` of traffic, then the
    // keyboard answers nothing more.
    const auto silentAfter = [this](std::size_t records) {
        while (keyboard->traffic().size() < records && clock.step())
            QCoreApplication::processEvents();
        keyboard->stayQuietFor(1000000);
    };
    program = std::make_unique<DesktopProgram>(backend, clock, preferences, QStringLiteral("en-US"));
    program->show();
    runUntil([] { return false; }, 0);
    program->window().connectPage()->connectButton()->click();
    silentAfter(900);
    auto failedDialog = [this] { return program->window().devicePage()->loadFailedDialog(); };
    // The first read left unanswered ends the load: no wait of a second per key.
    ASSERT_TRUE(runUntil([&] { return program->window().devicePage() && failedDialog(); }, 5000));
    EXPECT_TRUE(failedDialog()->bodyText().contains("timeout")) << failedDialog()->bodyText().toStdString();
    EXPECT_FALSE(program->window().devicePage()->isLoaded());

    keyboard->stayQuietFor(0);
    failedDialog()->confirmButton()->click();
    ASSERT_TRUE(runUntil([&] { return program->window().devicePage()->isLoaded(); }));
    EXPECT_EQ(failedDialog(), nullptr);

    keyboard->clearTraffic();
    program->session().loadDeviceData();
    silentAfter(100);
    ASSERT_TRUE(runUntil([&] { return failedDialog() != nullptr; }));
    failedDialog()->cancelButton()->click();
    ASSERT_TRUE(runUntil([&] { return program->window().currentPage() == program->window().connectPage(); }));
}

// A keyboard that answers after 1.1 s: the loading veil counts the reads and offers Cancel, which
// goes back to connect.
TEST_F(CustomKeyFailures, ASlowLoadCanBeCancelledBackToConnect) {
    backend.startWatching();
    keyboard = backend.addKeyboard(sim::modelByName("vantrel75"));
    keyboard->setLatency(1100);
    program = std::make_unique<DesktopProgram>(backend, clock, preferences, QStringLiteral("en-US"));
    program->show();
    runUntil([] { return false; }, 0);
    MainWindow& window = program->window();
    window.connectPage()->connectButton()->click();
    LoadingIndicator* veil = window.context().loading;
    ASSERT_TRUE(runUntil([&] { return veil->isActive() && veil->cancelButton()->isVisible(); }));
    runUntil([] { return false; }, 20000);
    ASSERT_TRUE(veil->isActive()) << "still loading after 20 s";
    // The veil says how far the load has come: about one read per 1.1 s.
    const QString detail = veil->detail();
    ASSERT_TRUE(detail.endsWith(QStringLiteral(" read"))) << detail.toStdString();
    EXPECT_GE(detail.section(QLatin1Char(' '), 0, 0).toInt(), 15) << detail.toStdString();
    veil->cancelButton()->click();
    ASSERT_TRUE(runUntil([&] { return window.currentPage() == window.connectPage(); }, 1000));
    EXPECT_FALSE(veil->isActive());
    const auto requests = [this] {
        return std::count_if(keyboard->traffic().begin(), keyboard->traffic().end(),
                             [](const sim::TrafficRecord& record) {
                                 return record.direction ==
                                        sim::TrafficRecord::Direction::ToKeyboard;
                             });
    };
    const auto requestsAtCancel = requests();
    runUntil([] { return false; }, 10000);
    EXPECT_EQ(requests(), requestsAtCancel) << "nothing more is read";
}

} // namespace
} // namespace vantrel::ui
