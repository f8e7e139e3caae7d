#pragma once

// The whole window over in-process virtual keyboards in virtual time: starting, connecting and
// running until something holds.

#include "run_until.h"

#include "device/inprocess/in_process_backend.h"
#include "sim/model.h"
#include "ui/connect_page.h"
#include "ui/desktop_program.h"
#include "ui/device_page.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/toast.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace vantrel::ui {

class WindowFlow : public ::testing::Test {
protected:
    void TearDown() override { program.reset(); }

    // `locale` is the language given for the run (empty: the remembered or detected one).
    void start(const std::vector<sim::Model>& models,
               const QString& locale = QStringLiteral("en-US")) {
        backend.startWatching();
        for (const auto& model : models)
            keyboards.push_back(backend.addKeyboard(model));
        program = std::make_unique<DesktopProgram>(backend, clock, preferences, locale);
        program->show();
        runUntil([] { return false; }, 0);
    }

    // Lets the event loop and virtual time run until `done` holds (or `limitMs` passed).
    bool runUntil(const std::function<bool()>& done, qint64 limitMs = 30000) {
        return ui::runUntil(clock, done, limitMs);
    }

    // Steps virtual time one timer at a time (the keyboard answers one request a step) until
    // `done` holds: for catching a flow in the middle, which runUntil may run through at once.
    bool stepUntil(const std::function<bool()>& done) {
        while (!done() && clock.step())
            QCoreApplication::processEvents();
        return done();
    }

    MainWindow& window() { return program->window(); }

    // Closes the window while something runs, checks that the question names `atStake`, confirms
    // it and lets the window close. Yields the virtual time the close took, -1 when it did not.
    qint64 closeConfirmingThatItNames(const QString& atStake) {
        const qint64 closedAt = clock.nowMs();
        window().close();
        auto* ask = window().findChild<MessageDialog*>(QStringLiteral("closeWhileWriting"));
        if (!ask) {
            ADD_FAILURE() << "closing did not ask";
            return -1;
        }
        EXPECT_TRUE(ask->bodyText().contains(atStake)) << ask->bodyText().toStdString();
        ask->accept();
        if (!runUntil([&] { return !window().isVisible(); }, MainWindow::kCloseWaitLimitMs))
            return -1;
        return clock.nowMs() - closedAt;
    }

    // Presses the connect button and waits for the device page to finish loading.
    bool connectAndOpen() {
        window().connectPage()->connectButton()->click();
        return runUntil([this] {
            auto* page = window().devicePage();
            return page && window().currentPage() == page && page->isLoaded();
        });
    }

    // The texts of the toasts showing now.
    QStringList toastTexts() {
        QStringList texts;
        for (const Toast* toast : window().context().toasts->visibleToasts())
            texts << toast->text();
        return texts;
    }

    static sim::Model modelWith(void (*change)(sim::Model&)) {
        sim::Model model = sim::modelByName("vantrel75");
        change(model);
        return model;
    }

    VirtualClock clock;
    InProcessBackend backend{clock};
    MemoryPreferenceStore preferences;
    // The keyboards `start` plugged in, in its order.
    std::vector<std::shared_ptr<sim::VirtualKeyboard>> keyboards;
    std::unique_ptr<DesktopProgram> program;
};

} // namespace vantrel::ui
