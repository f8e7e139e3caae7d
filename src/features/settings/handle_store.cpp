/*
 * Keeps the gamepad state last read from the keyboard and switches the mode on or off. Neither
 * switch stores its outcome, so getKeyboardMode has to run again before state() shows the new
 * mode.
 */
#include "features/settings/handle_store.h"

#include "protocol/error.h"

#include <string>

namespace vantrel {

HandleStore::HandleStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> HandleStore::getKeyboardMode() {
    m_state = co_await m_sdk.handleController().getKeyboardMode();
    emit changed();
}

QCoro::Task<void> HandleStore::switchOn(int style) {
    // Read first, so the style check uses this keyboard's current answer and not a reset state.
    co_await getKeyboardMode();
    const bool xbox = style == kHandleStyleXbox;
    if (!(xbox ? m_state.xboxSupported : m_state.normalSupported))
        throw Error(std::string("This keyboard has no ") + (xbox ? "xbox" : "classic") +
                    " gamepad style.");
    co_await m_sdk.handleController().openHandleMode(style);
}

QCoro::Task<void> HandleStore::switchOff() {
    co_await m_sdk.handleController().closeHandleMode();
}

void HandleStore::reset() {
    m_state = {};
    emit changed();
}

} // namespace vantrel
