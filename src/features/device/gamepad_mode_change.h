#pragma once

// Switching gamepad mode on, off or to another style. The keyboard leaves the bus and comes back
// presenting other ids meanwhile, so the device store is told that an update runs (losing the
// keyboard does not leave the device page) for 5500 ms from the start. After the switch the
// keyboard is closed, looked for among the HID devices and connected again — the same keyboard,
// known by its serial, never another one present beside it; when it is not found the user is
// asked to let it be connected by hand. What the page shows follows the signals.

#include "device/clock.h"
#include "device/flow_owner.h"

#include <QObject>
#include <QString>

#include <string>

#include <QCoro/QCoroTask>

namespace vantrel {

class DeviceSession;

class GamepadModeChange : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kCloseAfterMs = 3000;
    static constexpr qint64 kLookAfterCloseMs = 2000;
    static constexpr qint64 kUpdateHoldMs = 5500;

    GamepadModeChange(DeviceSession& session, Clock& clock, QObject* parent = nullptr);
    ~GamepadModeChange() override;

    // The switch was turned on: gamepad mode in `style`.
    QCoro::Task<void> switchOn(int style);
    // Another style was chosen while the mode is on; the style in force does nothing.
    QCoro::Task<void> changeStyle(int style);
    // The user confirmed connecting by hand after the keyboard was not found (askOpen).
    QCoro::Task<void> confirmOpen();
    // The switch was turned off: asks first (askClose).
    void switchOff();
    // The user confirmed switching off.
    QCoro::Task<void> confirmClose();

    bool isRunning() const { return m_running; }

signals:
    // What the switch shows now.
    void switchShown(bool on);
    // A loading overlay with the catalogue text `messageKey`; `idle` hides it.
    void busy(const QString& messageKey);
    void idle();
    // The keyboard was not found after switching on: ask to connect it by hand.
    void askOpen();
    // Ask before switching off.
    void askClose();
    // Done: a success toast with the catalogue text `messageKey`.
    void succeeded(const QString& messageKey);
    // Connecting by hand found no keyboard, or failed (`failure`: the failure's text).
    void noKeyboard();
    void connectFailed(const QString& failure);
    // The keyboard could not be reached again.
    void failed(const std::exception_ptr& failure);
    // The keyboard that was switched is not among those present (another one may be): the
    // window goes back to the connect page rather than show or write to another keyboard.
    void keyboardNotBack();

private:
    void holdUpdate();
    // Waits on the clock; false when the owner was cancelled meanwhile.
    QCoro::Task<bool> wait(qint64 ms);
    void closeDevice();
    bool keyboardPresent();
    // Remembers which keyboard is switched, before it leaves.
    void rememberKeyboard();
    // Opens the keyboard that was switched (any keyboard when its serial was never read).
    QCoro::Task<bool> openSameKeyboard();
    void giveUpKeyboard();
    // Connects the device store again and reads the gamepad state.
    QCoro::Task<bool> reconnect();
    // Lists the keyboards (asking for access when needed) and opens the first.
    QCoro::Task<bool> connectByHand();
    // After a switch: the keyboard is back (found or connected by hand), closed and reconnected.
    QCoro::Task<void> finish(bool on, bool present, const char* successKey);

    DeviceSession& m_session;
    Clock& m_clock;
    bool m_running = false;
    std::string m_keyboardSn;
    // Last member: cancelled first, while the rest of the object stands.
    FlowOwner m_flows;
};

} // namespace vantrel
