/*
 * Reads and writes key assignments, by whole row or by single key. Reads yield the decoded answer
 * as it comes. Both writes go through sendEchoedWrite, so they finish normally only when the echo,
 * decoded like the request, equals what was asked for.
 */
#include "device/controllers/key_controller.h"

#include "device/controllers/echoed_write.h"
#include "device/device_base.h"
#include "protocol/key_protocol.h"

namespace vantrel {

// The frames are built inside the coroutines so that a refused argument fails the task.

QCoro::Task<std::vector<KeyLayoutStyleEntry>> KeyController::getKeyLayoutStyle(int row) {
    co_return co_await m_base.sendProtocol(keyProtocol::getKeyLayoutStyle(row),
                                           keyProtocol::getKeyLayoutStyleData);
}

QCoro::Task<KeyLayoutRow> KeyController::getKeyLayout(int layer, int row) {
    co_return co_await m_base.sendProtocol(keyProtocol::getKeyLayout(layer, row),
                                           keyProtocol::getKeyLayoutData);
}

// `keycodes` is owned by the coroutine. The row is checked as a whole: one differing code in the
// echo fails the task, and the error does not undo codes the keyboard may have taken.
QCoro::Task<KeyLayoutRow> KeyController::setKeyLayout(int layer, int row,
                                                      std::vector<int> keycodes) {
    co_return co_await sendEchoedWrite(m_base, keyProtocol::setKeyLayout(layer, row, keycodes),
                                       keyProtocol::setKeyLayoutData, "row of key codes");
}

QCoro::Task<KeyCodeRecord> KeyController::getKeyCode(int layer, int row, int col) {
    co_return co_await m_base.sendProtocol(keyProtocol::getKeyCode(layer, row, col),
                                           keyProtocol::getKeyCodeData);
}

// Yields the echoed record, not the arguments; a different echo throws ErrorKind::Refused.
QCoro::Task<KeyCodeRecord> KeyController::setKeyCode(int layer, int row, int col, int keycode) {
    co_return co_await sendEchoedWrite(m_base, keyProtocol::setKeyCode(layer, row, col, keycode),
                                       keyProtocol::setKeyCodeData, "key code");
}

// Only reads the defaults; putting them back takes a separate setKeyLayout or setKeyCode call.
QCoro::Task<KeyLayoutDefaultRow> KeyController::getDefaultKeyLayout(int system, int fn, int row) {
    co_return co_await m_base.sendProtocol(keyProtocol::getKeyLayoutDefault(system, fn, row),
                                           keyProtocol::getKeyLayoutDefaultData);
}

} // namespace vantrel
