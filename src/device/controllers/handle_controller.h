#pragma once

#include "protocol/frame.h"
#include "protocol/handle_records.h"

#include <QCoro/QCoroTask>

namespace vantrel {

class DeviceBase;

// Gamepad mode: the keyboard presents itself as a game controller of the "Xbox" or the classic
// style. Switching makes the keyboard leave and come back with the gamepad's USB ids.
class HandleController {
public:
    explicit HandleController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<HandleState> getKeyboardMode();
    // Style 1 ("Xbox") or 2 (classic). The answers of both switches are handed back as received.
    QCoro::Task<Bytes> openHandleMode(int style);
    QCoro::Task<Bytes> closeHandleMode();

private:
    DeviceBase& m_base;
};

} // namespace vantrel
