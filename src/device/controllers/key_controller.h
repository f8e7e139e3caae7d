#pragma once

#include "protocol/key_records.h"

#include <QCoro/QCoroTask>
#include <vector>

namespace vantrel {

class DeviceBase;

// Key codes of every layer, the layout style and the factory defaults (LayoutAndKey class).
// The reads and writes address the system currently set on the keyboard.
class KeyController {
public:
    explicit KeyController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<std::vector<KeyLayoutStyleEntry>> getKeyLayoutStyle(int row);
    QCoro::Task<KeyLayoutRow> getKeyLayout(int layer, int row);
    // `keycodes`: the 21 codes of the row, column 0 first.
    QCoro::Task<KeyLayoutRow> setKeyLayout(int layer, int row, std::vector<int> keycodes);
    QCoro::Task<KeyCodeRecord> getKeyCode(int layer, int row, int col);
    QCoro::Task<KeyCodeRecord> setKeyCode(int layer, int row, int col, int keycode);
    // `system` 0 Windows, 1 Mac; `fn` the layer 0-3.
    QCoro::Task<KeyLayoutDefaultRow> getDefaultKeyLayout(int system, int fn, int row);

private:
    DeviceBase& m_base;
};

} // namespace vantrel
