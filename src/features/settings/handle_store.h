#pragma once

// The `handle` store: the gamepad mode (the protocol's Handle) and the gamepad styles offered.

#include "device/device_sdk.h"

#include <QObject>

#include <QCoro/QCoroTask>

namespace vantrel {

class HandleStore : public QObject {
    Q_OBJECT
public:
    HandleStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const HandleState& state() const { return m_state; }
    int handleMode() const { return m_state.handleMode(); }
    QCoro::Task<void> getKeyboardMode();
    // Switches gamepad mode on in `style` (kHandleStyleXbox or kHandleStyleClassic), after
    // checking that the keyboard offers it. The keyboard then leaves and comes back as a game
    // controller.
    QCoro::Task<void> switchOn(int style);
    // Switches gamepad mode off; the keyboard leaves and comes back as a keyboard.
    QCoro::Task<void> switchOff();
    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    HandleState m_state;
};

} // namespace vantrel
