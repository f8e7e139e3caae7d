/*
 * Carries the keyboard through a gamepad mode switch and gets it open again afterwards. `switchOn`
 * and `confirmClose` note the serial, send the command and wait; they and `confirmOpen` end in
 * `finish`, which closes the device and reopens it through `reconnect`. The serial in
 * `m_keyboardSn` links the steps, even across the pause in which the user is asked to connect by
 * hand. A cancelled await is not reported as a failure.
 */
#include "features/device/gamepad_mode_change.h"

#include "device/delay.h"
#include "features/device/device_session.h"
#include "features/settings/gamepad_presence.h"

namespace vantrel {

namespace {
constexpr auto kOpenLoading = "messages.handleOpenLoading";
constexpr auto kCloseLoading = "messages.handleCloseLoading";
constexpr auto kOpenSuccess = "messages.handleOpenSuccess";
constexpr auto kCloseSuccess = "messages.handleCloseSuccess";
} // namespace

GamepadModeChange::GamepadModeChange(DeviceSession& session, Clock& clock, QObject* parent)
    : QObject(parent), m_session(session), m_clock(clock) {}

GamepadModeChange::~GamepadModeChange() {
    m_flows.cancel();
}

// The fixed waits in `switchOn` add up to 3000 + 2000 = 5000 ms; the hold leaves 500 ms beyond
// them for the command itself and the look for the keyboard.
void GamepadModeChange::holdUpdate() {
    DeviceStore& device = m_session.device();
    device.setUpdateStatus(true);
    m_flows.schedule(m_clock, kUpdateHoldMs, [&device] { device.setUpdateStatus(false); });
}

QCoro::Task<bool> GamepadModeChange::wait(qint64 ms) {
    const auto waited = co_await m_flows.attempt(delay(m_clock, ms));
    co_return waited.ok();
}

void GamepadModeChange::closeDevice() {
    m_session.device().sdk().deviceBase().closeDevice();
}

bool GamepadModeChange::keyboardPresent() {
    try {
        return isGamepadKeyboardPresent(
            m_session.device().sdk().deviceBase().listAccessibleDevices());
    } catch (...) {
        // No HID access counts as absent.
        return false;
    }
}

// Has to run while the identity is still known; without one the serial is empty and
// `openSameKeyboard` accepts any keyboard.
void GamepadModeChange::rememberKeyboard() {
    const auto& info = m_session.device().info();
    m_keyboardSn = info ? info->sn : std::string();
}

QCoro::Task<bool> GamepadModeChange::openSameKeyboard() {
    if (m_keyboardSn.empty()) {
        auto anyKeyboard = m_session.device().connectDevice();
        co_return co_await std::move(anyKeyboard);
    }
    auto sameKeyboard = m_session.device().connectSameKeyboard(m_keyboardSn);
    co_return co_await std::move(sameKeyboard);
}

void GamepadModeChange::giveUpKeyboard() {
    emit keyboardNotBack();
    // After this flow has ended: leaving resets the stores the page watches.
    m_session.leaveKeyboardSoon();
}

// A throw is passed on as `failed`, while an orderly "not found" goes to `giveUpKeyboard`;
// cancellation raises neither. True means that the keyboard is open and its gamepad state was read
// afresh.
QCoro::Task<bool> GamepadModeChange::reconnect() {
    const auto connected = co_await m_flows.attempt(openSameKeyboard());
    if (!connected.ok()) {
        if (!connected.cancelled())
            emit failed(connected.error);
        co_return false;
    }
    if (!*connected.value) {
        giveUpKeyboard();
        co_return false;
    }
    const auto read = co_await m_flows.attempt(m_session.handle().getKeyboardMode());
    if (!read.ok()) {
        if (!read.cancelled())
            emit failed(read.error);
        co_return false;
    }
    co_return true;
}

// Sends its own signal for each way of failing except cancellation, so `finish` only has to hide
// the overlay.
QCoro::Task<bool> GamepadModeChange::connectByHand() {
    const auto connected = co_await m_flows.attempt(openSameKeyboard());
    if (connected.cancelled())
        co_return false;
    if (!connected.ok()) {
        emit connectFailed(QString::fromStdString(failureTextOf(connected.error)));
        co_return false;
    }
    if (*connected.value)
        co_return true;
    if (m_keyboardSn.empty())
        emit noKeyboard();
    else
        giveUpKeyboard();
    co_return false;
}

QCoro::Task<void> GamepadModeChange::switchOn(int style) {
    m_running = true;
    rememberKeyboard();
    holdUpdate();
    emit switchShown(false);
    emit busy(QString::fromLatin1(kOpenLoading));
    // The keyboard leaves while it answers: the switch's own failure is not reported, the
    // presence test tells whether it came back.
    const auto opened = co_await m_flows.attempt(m_session.handle().switchOn(style));
    if (opened.cancelled())
        co_return;
    const bool waited = co_await wait(kCloseAfterMs);
    if (!waited)
        co_return;
    closeDevice();
    const bool looked = co_await wait(kLookAfterCloseMs);
    if (!looked)
        co_return;
    // Ends the flow while the user decides; `confirmOpen` picks it up again with the serial
    // remembered above.
    if (!keyboardPresent()) {
        m_running = false;
        emit idle();
        emit askOpen();
        co_return;
    }
    emit idle();
    co_await finish(true, true, kOpenSuccess);
}

QCoro::Task<void> GamepadModeChange::changeStyle(int style) {
    if (style == m_session.handle().state().mode)
        co_return;
    co_await switchOn(style);
}

// Does not call `rememberKeyboard`: the serial noted by `switchOn` must survive. Passing `present`
// as false makes `finish` connect by hand first.
QCoro::Task<void> GamepadModeChange::confirmOpen() {
    m_running = true;
    emit busy(QString::fromLatin1(kOpenLoading));
    emit switchShown(true);
    co_await finish(true, false, kOpenSuccess);
}

// Sends nothing to the keyboard; the switch keeps showing on until `confirmClose` has gone
// through.
void GamepadModeChange::switchOff() {
    holdUpdate();
    emit switchShown(true);
    emit askClose();
}

QCoro::Task<void> GamepadModeChange::confirmClose() {
    m_running = true;
    rememberKeyboard();
    emit busy(QString::fromLatin1(kCloseLoading));
    // As in `switchOn`, only cancellation stops here; an error is passed over because the keyboard
    // may leave before it answers.
    const auto closed = co_await m_flows.attempt(m_session.handle().switchOff());
    if (closed.cancelled())
        co_return;
    const bool waited = co_await wait(kCloseAfterMs);
    if (!waited)
        co_return;
    co_await finish(false, keyboardPresent(), kCloseSuccess);
}

QCoro::Task<void> GamepadModeChange::finish(bool on, bool present, const char* successKey) {
    if (!present) {
        const bool connected = co_await connectByHand();
        if (!connected) {
            m_running = false;
            emit idle();
            co_return;
        }
    }
    // Closes even a keyboard just connected by hand, so that both paths reopen it in `reconnect`,
    // which reads the gamepad state.
    closeDevice();
    const bool back = co_await reconnect();
    m_running = false;
    emit idle();
    if (!back)
        co_return;
    emit switchShown(on);
    emit succeeded(QString::fromLatin1(successKey));
}

} // namespace vantrel
