// Writes of the key map: the pending remap, single codes, factory defaults, and the reloads that
// follow a layer or system change.

#include "features/device/keyboard_store.h"

#include "protocol/enums.h"
#include "protocol/error.h"

#include <exception>

namespace vantrel {

namespace {

// Codes that switch to layer 0-3 while held.
constexpr int kLayerSwitchFirst = 0xF100;
// Inclusive: 0xF103 is still a layer switch, 0xF104 is an ordinary code.
constexpr int kLayerSwitchLast = 0xF103;
// The code that lets the layer below show through.
constexpr int kTransparentCode = 1;
// 2 systems x 6 rows x 21 columns x 4 layers = 1008 key writes; the two system switches do not
// advance the progress count.
constexpr int kRestoreWrites = kKeySystemCount * kKeyRows * kKeyCols * kKeyLayers;

bool isLayerSwitch(int code) {
    return code >= kLayerSwitchFirst && code <= kLayerSwitchLast;
}

QString failureText(const std::exception_ptr& failure) {
    return QString::fromStdString(failureTextOf(failure));
}

// An index that is no known system falls back to WIN.
enums::SystemType systemOf(int system) {
    return fromValue<enums::SystemType>(system).value_or(enums::SystemType::WIN);
}

// The keyboard answers a system switch with the system now in force; writing the other system's
// defaults after a refused switch would overwrite the wrong key map.
void requireSwitchedTo(enums::SystemType asked, const GlobalSettingValue<enums::SystemType>& now) {
    // An answer without a recognised system is unequal to any asked one, so it counts as a refusal
    // too.
    if (now.key == asked)
        return;
    const std::string_view inForce = now.key ? nameOf(*now.key) : std::string_view("unknown");
    throw Error(ErrorKind::Refused, "the keyboard did not switch to " + std::string(nameOf(asked)) +
                                        " (it is on " + std::string(inForce) +
                                        "), so no factory code was written to that key map");
}

} // namespace

// Only notes the position; nothing is written until setKeyCode runs with row, column and code all
// set.
void KeyboardStore::updateSelectKey(int row, int col) {
    m_selectKey.row = row;
    m_selectKey.col = col;
    emit changed();
}

void KeyboardStore::updateSelectKeycode(int code) {
    m_selectKey.keycode = code;
    emit changed();
}

int KeyboardStore::getKeycode(int row, int col) const {
    const KeyRecord* key = keyAt(m_keyboardLayout, row, col);
    return key ? key->keyValue : kUnknownKeyCode;
}

// Records a confirmed write. keyValue shows the selected layer's code, so it follows only when
// that layer was written: a write to layer 2 while layer 0 is selected changes customKeys alone.
// The layer is compared when the answer arrives, not when the write began.
void KeyboardStore::storeBinding(const KeyCodeRecord& written, int system) {
    KeyRecord* record = keyAt(m_keyboardLayout, written.row, written.col);
    if (!record || system < 0 || system >= kKeySystemCount || written.layer < 0 ||
        written.layer >= kKeyLayers)
        return;
    record->customKeys[system][written.layer].bindKeyValue = written.keycode;
    if (written.layer == m_fnLayer)
        record->keyValue = written.keycode;
    emit changed();
}

void KeyboardStore::reportWriteFailure(const std::exception_ptr& failure) {
    if (!isCancelled(failure))
        emit writeFailed(failureText(failure));
}

// One SetKeyCode; the model changes only once the keyboard answered.
QCoro::Task<KeyCodeRecord> KeyboardStore::writeCode(int layer, int row, int col, int code,
                                                    int system) {
    // Held until the coroutine ends, by return or by throw, so isWriting covers the whole wait for
    // the answer.
    const auto writing = m_writes.mark();
    std::exception_ptr failure;
    KeyCodeRecord written;
    try {
        written = co_await m_sdk.keyController().setKeyCode(layer, row, col, code);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportWriteFailure(failure);
        std::rethrow_exception(failure);
    }
    // The model records what was asked for at the position asked for.
    const KeyCodeRecord asked{layer, row, col, code};
    storeBinding(asked, system);
    // The caller gets the keyboard's own answer, while the model holds the code that was asked
    // for.
    co_return written;
}

// Yields nothing, and writes nothing, while the selection is incomplete. The selection is kept
// after the write.
QCoro::Task<std::optional<KeyCodeRecord>> KeyboardStore::setKeyCode(int system) {
    if (!m_selectKey.row || !m_selectKey.col || !m_selectKey.keycode)
        co_return std::nullopt;
    // Copied before the first await, so a new selection made during the write does not change what
    // is written.
    const int row = *m_selectKey.row;
    const int col = *m_selectKey.col;
    const int code = *m_selectKey.keycode;
    if (!isLayerSwitch(code)) {
        const int layer = m_fnLayer;
        co_return co_await writeCode(layer, row, col, code, system);
    }
    // A layer switch clears the layers above so the switch cannot strand the user there; the
    // writes are queued back to back without waiting for each answer.
    std::vector<QCoro::Task<KeyCodeRecord>> writes;
    // With layer 1 selected and code 0xF102, layer 1 gets 0xF102, layers 2 and 3 get 1, and layer
    // 0 is untouched.
    for (int layer = m_fnLayer; layer < kKeyLayers; ++layer) {
        const int value = layer == m_fnLayer ? code : kTransparentCode;
        // A QCoro task starts running when it is called, so each write is under way before the
        // loop below awaits the first.
        writes.push_back(writeCode(layer, row, col, value, system));
    }
    // Every write is awaited even after one fails, so none is still running when this returns. The
    // first failure is raised; layers that were written stay in the model.
    std::exception_ptr failure;
    for (auto& write : writes) {
        try {
            co_await std::move(write);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::nullopt;
}

// Sends a single write on the selected layer, for a layer-switch code as well; the layers above
// are not cleared.
QCoro::Task<KeyCodeRecord> KeyboardStore::updateKeyCode(int row, int col, int code, int system) {
    const int layer = m_fnLayer;
    co_return co_await writeCode(layer, row, col, code, system);
}

QCoro::Task<KeyCodeRecord> KeyboardStore::setCombineKeyCode(int code, int system) {
    if (m_activeKeys.isEmpty())
        throw Error(ErrorKind::BadInput, "no key selected");
    // A selected key is named "row-column": "2-5" is row 2, column 5. A name with another number
    // of parts is refused before any write.
    const QStringList parts = m_activeKeys.first().split(QLatin1Char('-'));
    if (parts.size() != 2)
        throw Error(ErrorKind::BadInput, "no key selected");
    const int row = parts[0].toInt();
    const int col = parts[1].toInt();
    const int layer = m_fnLayer;
    co_return co_await writeCode(layer, row, col, code, system);
}

QCoro::Task<std::vector<KeyCodeRecord>>
KeyboardStore::setCustomKeys(int row, int col, CustomKeys customKeys, int systemKey) {
    // `systemKey` indexes the table unchecked, so it must be 0 or 1. The layers go one at a time:
    // a failure on layer 2 leaves layers 0 and 1 written and stored.
    const auto writing = m_writes.mark();
    std::vector<KeyCodeRecord> outcomes;
    for (int layer = 0; layer < kKeyLayers; ++layer) {
        const int code = customKeys[systemKey][layer].defaultKeycode;
        std::exception_ptr failure;
        try {
            outcomes.push_back(co_await m_sdk.keyController().setKeyCode(layer, row, col, code));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            reportWriteFailure(failure);
            std::rethrow_exception(failure);
        }
        // Looked up again after each await, because the map may have been replaced meanwhile.
        // keyValue is not touched here; restoreDefaultLayout refreshes it at the end.
        if (KeyRecord* record = keyAt(m_keyboardLayout, row, col)) {
            record->customKeys[systemKey][layer].bindKeyValue = code;
            emit changed();
        }
    }
    co_return outcomes;
}

// A single -1 in either system's table makes this false, since a restore would otherwise send that
// value as a code.
bool KeyboardStore::hasFactoryDefaults() const {
    if (m_keyboardLayout.empty())
        return false;
    for (const auto& row : m_keyboardLayout)
        for (const KeyRecord& record : row)
            for (const auto& layers : record.customKeys)
                for (const CustomKeyEntry& entry : layers)
                    if (entry.defaultKeycode == kUnknownKeyCode)
                        return false;
    return true;
}

QCoro::Task<void> KeyboardStore::restoreDefaultLayout(int system) {
    // Positions whose default was never read cannot be restored; refuse before writing anything.
    if (!m_keyboardLayout.empty() && !hasFactoryDefaults()) {
        const QString text = QStringLiteral("factory defaults not read");
        emit writeFailed(text);
        throw Error(text.toStdString());
    }
    if (m_keyboardLayout.empty()) {
        const QString text = QStringLiteral("key map not loaded");
        emit writeFailed(text);
        throw Error(text.toStdString());
    }

    const auto writing = m_writes.mark();
    // Turns 0 into 1 and 1 into 0. The current system comes last, so a completed restore leaves
    // the keyboard on it.
    const int other = 1 - system;
    // A copy, so the loops below keep valid records and the defaults just checked, even if the map
    // is replaced during the writes.
    const std::vector<KeyRecord> keys = allKeys();
    int done = 0;
    emit restoreProgress(done, kRestoreWrites);
    for (const int target : {other, system}) {
        const enums::SystemType type = systemOf(target);
        std::exception_ptr failure;
        try {
            // Each system is switched to before its codes are sent. If the second switch fails,
            // the other system's defaults have already been written.
            requireSwitchedTo(type, co_await m_sdk.globalSettingController().setSystemType(type));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            reportWriteFailure(failure);
            std::rethrow_exception(failure);
        }
        for (const KeyRecord& key : keys) {
            // A failure here was already reported by setCustomKeys, so it passes straight on
            // without a second signal.
            co_await setCustomKeys(key.row, key.col, key.customKeys, target);
            // One position is four writes, so the 126 positions of a system add 504.
            done += kKeyLayers;
            emit restoreProgress(done, kRestoreWrites);
        }
    }
    // The current layer shows what was just written for the current system.
    for (auto& row : m_keyboardLayout)
        for (KeyRecord& record : row)
            record.keyValue = record.customKeys[system][m_fnLayer].bindKeyValue;
    emit changed();
}

// Positions and layers outside the map are skipped, but `system` is used unchecked and must be 0
// or 1. keyValue stays as it was, even for the selected layer.
void KeyboardStore::setBindKeyValues(int system, const std::vector<KeyCodeRecord>& codes) {
    for (const KeyCodeRecord& code : codes)
        if (KeyRecord* record = keyAt(m_keyboardLayout, code.row, code.col);
            record && code.layer >= 0 && code.layer < kKeyLayers)
            record->customKeys[system][code.layer].bindKeyValue = code.keycode;
    emit changed();
}

// The layer is selected first; the old map stays visible until the load has finished.
QCoro::Task<void> KeyboardStore::changeLayer(int layer, HighLevelKeyStore* advancedKeys) {
    checkFnLayer(layer);
    co_await getKeyLayout(layer, advancedKeys);
}

QCoro::Task<void> KeyboardStore::reloadAfterSystemSwitch(HighLevelKeyStore* advancedKeys) {
    checkFnLayer(0);
    // Awaited before the map, so a failed style read ends the reload with the old map still
    // installed.
    co_await getKeyLayoutStyle();
    co_await getKeyLayout(0, advancedKeys);
}

} // namespace vantrel
