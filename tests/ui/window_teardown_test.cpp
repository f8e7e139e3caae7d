// Closing the program in the middle of its long flows: during a restore of the factory key map
// and right after "Connect Now". The program is torn down the way it is at exit (the window,
// then the stores, then the link) after the k-th request the keyboard received; under
// AddressSanitizer a flow resuming into anything that is gone fails the test. Closing the window
// during a write asks first.

#include "custom_key_fixture.h"

#include "sim/virtual_keyboard.h"

namespace vantrel::ui {
namespace {

std::size_t requestCount(const sim::VirtualKeyboard& keyboard) {
    std::size_t count = 0;
    for (const auto& record : keyboard.traffic())
        if (record.direction == sim::TrafficRecord::Direction::ToKeyboard)
            ++count;
    return count;
}

class WindowTeardown : public CustomKeyPageTest {
protected:
    // Runs events and timers one by one until the keyboard received `k` more requests than
    // `before` (or nothing is left to run).
    void runRequests(std::size_t before, std::size_t k) {
        for (int steps = 0; requestCount(*keyboard) - before < k && clock.step(); ++steps)
            if (steps % kStepsPerEventRun == 0)
                QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Posted events (deferred deletes, repaints) need not run after every timer.
    static constexpr int kStepsPerEventRun = 64;

    // A new program over the keyboard already plugged in, on the key remapping page with the
    // factory defaults read.
    DeviceConfigCustomKey* reopen() {
        DeviceConfigCustomKey* page = openPage();
        runUntil([] { return false; }, 5000);
        return page;
    }
};

TEST_F(WindowTeardown, ClosingDuringARestoreStopsCleanlyAfterAnyRequest) {
    // The restore writes 1008 keys; cuts fall on its start, its system switches and its end,
    // and on a prime stride through the key writes.
    backend.startWatching();
    keyboard = backend.addKeyboard(sim::modelByName("vantrel75"));
    for (const std::size_t k : {0, 1, 2, 3, 5, 8, 13, 29, 101, 503, 1007, 1009, 1011, 1013}) {
        SCOPED_TRACE(::testing::Message() << "closed after request " << k);
        DeviceConfigCustomKey* page = reopen();
        ASSERT_NE(page, nullptr);
        const std::size_t before = requestCount(*keyboard);
        confirmRestore(page);
        runRequests(before, k);
        program.reset();
        clock.advance(10000); // answers and time-outs still due find nothing to resume
        QCoreApplication::processEvents();
    }
}

TEST_F(WindowTeardown, ClosingRightAfterConnectNowStopsCleanlyAfterAnyRequest) {
    backend.startWatching();
    keyboard = backend.addKeyboard(sim::modelByName("vantrel75"));
    for (std::size_t k = 0; k < 40; ++k) {
        SCOPED_TRACE(::testing::Message() << "closed after request " << k);
        program =
            std::make_unique<DesktopProgram>(backend, clock, preferences, QStringLiteral("en-US"));
        program->show();
        runUntil([] { return false; }, 0);
        const std::size_t before = requestCount(*keyboard);
        program->window().connectPage()->connectButton()->click();
        runRequests(before, k);
        program.reset();
        clock.advance(10000);
        QCoreApplication::processEvents();
    }
}

TEST_F(WindowTeardown, ClosingDuringAWriteAsksFirstAndClosesOnceItIsWritten) {
    DeviceConfigCustomKey* page = open(sim::modelByName("vantrel75"));
    ASSERT_NE(page, nullptr);
    runUntil([] { return false; }, 5000);
    MainWindow& window = program->window();
    const std::size_t before = requestCount(*keyboard);
    confirmRestore(page);
    runRequests(before, 20);
    ASSERT_TRUE(context().session.isWriting());

    window.close();
    auto* dialog = window.findChild<MessageDialog*>(QStringLiteral("closeWhileWriting"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(window.isVisible());
    // Declining keeps the window and the restore going.
    dialog->reject();
    runRequests(before, 40);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(context().session.isWriting());

    window.close();
    dialog = window.findChild<MessageDialog*>(QStringLiteral("closeWhileWriting"));
    ASSERT_NE(dialog, nullptr);
    dialog->accept();
    // The restore is let finish: the keyboard is left with all of it, not some keys.
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(toastTexts().contains(
        "The window closes as soon as the keyboard has finished."));
    ASSERT_TRUE(runUntil([&] { return !window.isVisible(); }, MainWindow::kCloseWaitLimitMs));
    EXPECT_FALSE(context().session.isWriting());
    const std::size_t closedAt = requestCount(*keyboard);
    EXPECT_GE(closedAt - before, 1008u) << "every key of the restore was written";
    clock.advance(10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(requestCount(*keyboard), closedAt);
}

} // namespace
} // namespace vantrel::ui
