/*
 * Turns Qt key events into the two numbers recording works with, a key code and a held-key id.
 * Both start from one conversion, which reads native numbers the way the override says or, without
 * one, the way the running platform does.
 */
#include "ui/macros/host_key_event.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace vantrel::ui {

namespace {

std::optional<keys::NativeKeys>& nativeOverride() {
    static std::optional<keys::NativeKeys> native;
    return native;
}

// Physical keys are numbered above Qt's keys so that the two never meet.
constexpr int kScanCodeIds = 1 << 30;

} // namespace

void overrideNativeKeys(std::optional<keys::NativeKeys> native) {
    nativeOverride() = native;
}

keys::QtKeyInput qtKeyInputOf(const QKeyEvent& event) {
    keys::QtKeyInput input;
    input.key = event.key();
    input.nativeVirtualKey = event.nativeVirtualKey();
    input.nativeScanCode = event.nativeScanCode();
    input.modifiers = int(event.modifiers());
    input.native =
        nativeOverride().value_or(keys::nativeKeysOfPlatform(QGuiApplication::platformName()));
    return input;
}

int recordedKeyCodeOf(const QKeyEvent& event) {
    return int(keys::keyCodeFromQt(qtKeyInputOf(event)).value_or(0));
}

int heldKeyIdOf(const QKeyEvent& event) {
    const keys::QtKeyInput input = qtKeyInputOf(event);
    // The low 16 bits of the scan code are added to 2^30, so scan code 30 gives 1073741854.
    // Without a native layout or scan code, Qt's key number is the id.
    if (input.native != keys::NativeKeys::None && input.nativeScanCode != 0)
        return kScanCodeIds + int(input.nativeScanCode & 0xFFFF);
    return event.key();
}

} // namespace vantrel::ui
