/*
 * Reads or switches gamepad mode with one exchange per call. Only the mode query is decoded; a
 * finished switch task says that the exchange ended, not which mode is in force, which
 * getKeyboardMode can tell.
 */
#include "device/controllers/handle_controller.h"

#include "device/device_base.h"
#include "protocol/handle_protocol.h"

namespace vantrel {

namespace hp = handleProtocol;

namespace {

// The switch answers are not decoded.
Bytes asReceived(const Bytes& answer) {
    return answer;
}

} // namespace

QCoro::Task<HandleState> HandleController::getKeyboardMode() {
    co_return co_await m_base.sendProtocol(hp::getKeyboardMode(), hp::getKeyboardModeData);
}

QCoro::Task<Bytes> HandleController::openHandleMode(int style) {
    co_return co_await m_base.sendProtocol(hp::openHandleMode(style), asReceived);
}

QCoro::Task<Bytes> HandleController::closeHandleMode() {
    co_return co_await m_base.sendProtocol(hp::closeHandleMode(), asReceived);
}

} // namespace vantrel
