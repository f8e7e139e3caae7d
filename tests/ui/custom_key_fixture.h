#pragma once

// The key remapping page opened on a virtual keyboard in virtual time, with helpers to click,
// drop and read what the keyboard holds.

#include "run_until.h"

#include "device/inprocess/in_process_backend.h"
#include "features/keys/key_combination.h"
#include "features/keys/key_presentation.h"
#include "sim/model.h"
#include "ui/connect_page.h"
#include "ui/custom_key/device_config_custom_key.h"
#include "ui/custom_key/device_config_custom_key_combine.h"
#include "ui/custom_key/palette_key.h"
#include "ui/custom_key/palette_keyboard.h"
#include "ui/desktop_program.h"
#include "ui/device_menu.h"
#include "ui/device_page.h"
#include "ui/dialogs.h"
#include "ui/keyboard/device_keyboard.h"
#include "ui/loading_indicator.h"
#include "ui/main_window.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace vantrel::ui {

inline constexpr int kKeyA = 4;
inline constexpr int kKeyB = 5;
inline constexpr int kKeyW = 0x1A;

class CustomKeyPageTest : public ::testing::Test {
protected:
    void TearDown() override { program.reset(); }

    // Connects to one keyboard of `model` and opens the key remapping page.
    DeviceConfigCustomKey* open(const sim::Model& model) {
        backend.startWatching();
        keyboard = backend.addKeyboard(model);
        return openPage();
    }

    // A new program over the keyboard already plugged in, on the key remapping page.
    DeviceConfigCustomKey* openPage() {
        program =
            std::make_unique<DesktopProgram>(backend, clock, preferences, QStringLiteral("en-US"));
        program->show();
        runUntil([] { return false; }, 0);
        program->window().connectPage()->connectButton()->click();
        if (!runUntil([this] {
                auto* page = program->window().devicePage();
                return page && page->isLoaded();
            }))
            return nullptr;
        program->window().devicePage()->menu()->entry(QStringLiteral("customKey"))->click();
        runUntil([] { return false; }, 0);
        return program->window().devicePage()->findChild<DeviceConfigCustomKey*>();
    }

    bool runUntil(const std::function<bool()>& done, qint64 limitMs = 30000) {
        return ui::runUntil(clock, done, limitMs);
    }

    UiContext& context() { return program->window().context(); }
    KeyboardStore& store() { return context().session.keyboard(); }

    // The first position on the shown layer holding `code` without an advanced key.
    std::pair<int, int> positionOf(int code) {
        const KeyboardLayout& layout = store().keyboardLayout();
        for (const auto& row : layout)
            for (const auto& key : row)
                if (key.keyValue == code && !key.advancedKeys)
                    return {key.row, key.col};
        ADD_FAILURE() << "no key holds " << code;
        return {0, 0};
    }

    // The code the virtual keyboard holds (profile in use, WIN, main layer).
    int heldCode(std::pair<int, int> at) const {
        const auto& state = keyboard->state();
        return state.profiles.profile(state.profileSlot)
            .keyMaps[0][0][std::size_t(at.first)][std::size_t(at.second)];
    }

    QStringList toastTexts() const {
        QStringList texts;
        for (auto* toast : program->window().context().toasts->visibleToasts())
            texts << toast->text();
        return texts;
    }

    // The restore button's confirmation dialog while it is open, else null.
    static MessageDialog* restoreDialog(DeviceConfigCustomKey* page) {
        return page->findChild<MessageDialog*>(QStringLiteral("restoreConfirm"));
    }
    // Presses the restore button and confirms the dialog it opens.
    static void confirmRestore(DeviceConfigCustomKey* page) {
        page->restoreButton()->click();
        MessageDialog* dialog = restoreDialog(page);
        ASSERT_NE(dialog, nullptr);
        dialog->confirmButton()->click();
    }

    // A press and release of the left button in the middle of `widget`.
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        const QPointF centre = QRectF(widget->rect()).center();
        const QPointF global = widget->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }

    static PaletteKey* paletteKey(QWidget* root, int code) {
        for (auto* key : root->findChildren<PaletteKey*>())
            if (key->code() == code && key->isPickable())
                return key;
        return nullptr;
    }

    static void dropOn(DeviceKeyboard* view, std::pair<int, int> at, int code) {
        QMimeData mime;
        mime.setData(QString::fromLatin1(kKeyCodeMimeType), QByteArray::number(code));
        const QPointF point = view->capCentre(at.first, at.second);
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
    }

    VirtualClock clock;
    InProcessBackend backend{clock};
    MemoryPreferenceStore preferences;
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    std::unique_ptr<DesktopProgram> program;
};

} // namespace vantrel::ui
