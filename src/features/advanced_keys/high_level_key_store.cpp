#include "features/advanced_keys/high_level_key_store.h"

namespace vantrel {

HighLevelKeyStore::HighLevelKeyStore(DeviceSdk& sdk, QObject* parent)
    : QObject(parent), m_sdk(sdk) {}

QCoro::Task<KeyboardLayout> HighLevelKeyStore::getHighLevelKeys(KeyboardLayout layout) {
    for (auto& row : layout)
        for (KeyRecord& key : row) {
            if (key.keyValue == 0)
                continue;
            const std::optional<HigherKeyRecord> record =
                co_await m_sdk.higherKeyController().getHigherKey(key.row, key.col);
            if (record && record->mode() > 0)
                key.advancedKeys = record;
            else
                key.advancedKeys.reset();
        }
    emit changed();
    co_return layout;
}

} // namespace vantrel
