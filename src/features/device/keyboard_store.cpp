/*
 * Loads the key styles and the key map from the keyboard and keeps them for the pages. Each load
 * gathers its answers in local variables over many awaited reads and installs them at the end, so
 * a read that throws leaves the previous data in place. Both map loads start from freshRecord,
 * which carries known defaults over from the map still installed, and end in installReadMap. A
 * whole map is replaced through setKeyboardLayout, while the travel merges change single records
 * in place; both ways emit changed.
 */
#include "features/device/keyboard_store.h"

#include "device/flow_owner.h"
#include "features/advanced_keys/high_level_key_store.h"
#include "features/performance/performance_store.h"
#include "protocol/error.h"

#include <array>
#include <optional>

namespace vantrel {

KeyboardStore::KeyboardStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

// Returns copies in row order, so a caller can go on iterating over them across an await while the
// map itself changes.
std::vector<KeyRecord> KeyboardStore::allKeys() const {
    std::vector<KeyRecord> keys;
    for (const auto& row : m_keyboardLayout)
        keys.insert(keys.end(), row.begin(), row.end());
    return keys;
}

// Each record's keyValue still holds the old layer's code after this, until a map load replaces
// it.
void KeyboardStore::checkFnLayer(int layer) {
    m_fnLayer = layer;
    emit changed();
}

QCoro::Task<void> KeyboardStore::getKeyLayoutStyle() {
    KeyLayoutStyle style;
    for (int row = 0; row < kKeyRows; ++row)
        style.push_back(co_await m_sdk.keyController().getKeyLayoutStyle(row));
    m_keyLayoutStyle = std::move(style);
    emit changed();
}

namespace {

// The default a position had in the previous map, so reloads keep the defaults read once.
CustomKeys freshCustomKeys(const KeyboardLayout& previous, int row, int col, int code) {
    CustomKeys keys;
    // Without a previous map, as on the first load or after reset, this is null and the defaults
    // stay -1, which hasFactoryDefaults takes as not read.
    const KeyRecord* known = keyAt(previous, row, col);
    for (int system = 0; system < kKeySystemCount; ++system)
        for (int layer = 0; layer < kKeyLayers; ++layer) {
            keys[system][layer].bindKeyValue = code;
            if (known)
                keys[system][layer].defaultKeycode =
                    known->customKeys[system][layer].defaultKeycode;
        }
    return keys;
}

// A position as its row's layer-0 codes name it, every layer holding that code until read.
KeyRecord freshRecord(const KeyboardLayout& previous, int row, int col,
                      const std::vector<int>& rowCodes) {
    KeyRecord record;
    record.row = row;
    record.col = col;
    // A row answer shorter than 21 codes gives the remaining columns 0, which the travel matching
    // treats as no key.
    record.keyValue = col < int(rowCodes.size()) ? rowCodes[col] : 0;
    record.customKeys = freshCustomKeys(previous, row, col, record.keyValue);
    return record;
}

// The keyboard no longer answers (or the flow ended): a read that cannot be done, not one whose
// answer cannot be used.
bool stoppedAnswering(const std::exception_ptr& failure) {
    const ErrorKind kind = errorKindOf(failure);
    return isCancelled(failure) || kind == ErrorKind::Timeout || kind == ErrorKind::KeyboardGone;
}

} // namespace

QCoro::Task<KeyboardLayout> KeyboardStore::getKeyLayout(int layer,
                                                        HighLevelKeyStore* advancedKeys) {
    // Six row reads come first, then 6 x 21 x 4 = 504 single-code reads, with one travel request
    // after each row's 84.
    std::vector<std::vector<int>> codes;
    for (int row = 0; row < kKeyRows; ++row)
        codes.push_back((co_await m_sdk.keyController().getKeyLayout(layer, row)).keyboardLayout);

    PerformanceStore travel(m_sdk);
    KeyboardLayout layout;
    for (int row = 0; row < kKeyRows; ++row) {
        std::vector<KeyRecord> records;
        for (int col = 0; col < kKeyCols; ++col) {
            KeyRecord record = freshRecord(m_keyboardLayout, row, col, codes[row]);
            for (int n = 0; n < kKeyLayers; ++n) {
                // A code that cannot be read keeps the layer's code; the load goes on. A
                // keyboard that stopped answering (or left) ends the load instead.
                std::optional<KeyCodeRecord> answer;
                try {
                    answer = co_await m_sdk.keyController().getKeyCode(n, row, col);
                } catch (...) {
                    if (stoppedAnswering(std::current_exception()))
                        throw;
                }
                // The read names no system, so the one answer goes into both system tables.
                if (answer)
                    for (int system = 0; system < kKeySystemCount; ++system)
                        record.customKeys[system][n].bindKeyValue = answer->keycode;
            }
            records.push_back(std::move(record));
        }
        const std::vector<TravelRecord> travels = co_await travel.getPerformance(records);
        // Travels are matched by order, not by position, so `next` advances just for codes above
        // 0: codes 41, 0, 58 take travels[0], nothing and travels[1]. If the list is too short,
        // the remaining keys keep a default record.
        std::size_t next = 0;
        for (KeyRecord& record : records)
            if (record.keyValue > 0 && next < travels.size())
                record.performance = travels[next++];
        layout.push_back(std::move(records));
    }
    co_await installReadMap(std::move(layout), advancedKeys);
    // A copy made here: GCC 12 moves from a member named alone in `co_return`.
    KeyboardLayout installed = m_keyboardLayout;
    co_return installed;
}

QCoro::Task<void> KeyboardStore::installReadMap(KeyboardLayout layout,
                                                HighLevelKeyStore* advancedKeys) {
    // Must come before the advanced key read, which works on the installed map. If that read
    // throws, the new map stays and keyMapRead is not sent.
    setKeyboardLayout(std::move(layout));
    // The advanced key store refreshes the map just installed (it is this store's model).
    if (advancedKeys)
        co_await advancedKeys->getHighLevelKeys();
    emit keyMapRead();
}

QCoro::Task<void> KeyboardStore::getKeyLayoutByRows(HighLevelKeyStore* advancedKeys) {
    // codes[row][layer]: the layer's codes of the row, column by column.
    std::vector<std::array<std::vector<int>, kKeyLayers>> codes(kKeyRows);
    for (int row = 0; row < kKeyRows; ++row)
        for (int layer = 0; layer < kKeyLayers; ++layer) {
            // Layer 0 names the keys and must arrive; a layer above it that cannot be read keeps
            // layer 0's codes, as a key's code that cannot be read does in the full load.
            std::optional<KeyLayoutRow> answer;
            try {
                answer = co_await m_sdk.keyController().getKeyLayout(layer, row);
            } catch (...) {
                if (layer == 0 || stoppedAnswering(std::current_exception()))
                    throw;
            }
            // A layer that could not be read stays an empty vector, so the size check below skips
            // it.
            if (answer)
                codes[row][layer] = answer->keyboardLayout;
        }

    KeyboardLayout layout;
    for (int row = 0; row < kKeyRows; ++row) {
        std::vector<KeyRecord> records;
        for (int col = 0; col < kKeyCols; ++col) {
            KeyRecord record = freshRecord(m_keyboardLayout, row, col, codes[row][0]);
            // freshRecord has already put layer 0's code in every layer; a layer's own code
            // replaces it where its row is long enough. A row of 15 codes leaves columns 15 to 20
            // on layer 0's code.
            for (int n = 0; n < kKeyLayers; ++n)
                if (col < int(codes[row][n].size()))
                    for (int system = 0; system < kKeySystemCount; ++system)
                        record.customKeys[system][n].bindKeyValue = codes[row][n][col];
            records.push_back(std::move(record));
        }
        layout.push_back(std::move(records));
    }
    co_await installReadMap(std::move(layout), advancedKeys);
}

QCoro::Task<void> KeyboardStore::getDefaultKeyLayout() {
    std::vector<KeyLayoutDefaultRow> rows;
    for (int system = 0; system < kKeySystemCount; ++system)
        for (int layer = 0; layer < kKeyLayers; ++layer)
            for (int row = 0; row < kKeyRows; ++row)
                rows.push_back(
                    co_await m_sdk.keyController().getDefaultKeyLayout(system, layer, row));
    // Copied after the last read, so edits made to the map while the answers came in are kept.
    KeyboardLayout layout = m_keyboardLayout;
    for (const KeyLayoutDefaultRow& answer : rows) {
        // These indices come from the answer, not from the request, so one that does not fit is
        // dropped before it can index the map.
        if (answer.row < 0 || answer.row >= int(layout.size()) || answer.system < 0 ||
            answer.system >= kKeySystemCount || answer.fn < 0 || answer.fn >= kKeyLayers)
            continue;
        auto& records = layout[answer.row];
        for (std::size_t col = 0; col < records.size() && col < answer.keyCodes.size(); ++col)
            records[col].customKeys[answer.system][answer.fn].defaultKeycode = answer.keyCodes[col];
    }
    setKeyboardLayout(std::move(layout));
}

void KeyboardStore::useBlankKeyMap() {
    // Codes and defaults start at -1, so hasFactoryDefaults stays false until getDefaultKeyLayout
    // has filled the entries.
    KeyboardLayout layout(kKeyRows, std::vector<KeyRecord>(kKeyCols));
    for (int row = 0; row < kKeyRows; ++row)
        for (int col = 0; col < kKeyCols; ++col) {
            layout[row][col].row = row;
            layout[row][col].col = col;
        }
    setKeyboardLayout(std::move(layout));
}

// Pairs records with keys by order, so `keys` must be the list the travels were read for, in the
// same order.
void KeyboardStore::mergePerformance(const std::vector<TravelRecord>& records,
                                     const std::vector<KeyRecord>& keys) {
    std::size_t next = 0;
    for (const KeyRecord& key : keys) {
        if (key.keyValue == 0 || next >= records.size())
            continue;
        if (KeyRecord* record = keyAt(m_keyboardLayout, key.row, key.col))
            record->performance = records[next];
        // Advances even when the position is not in the map, so the records after it stay aligned
        // with their keys.
        ++next;
    }
    emit changed();
}

void KeyboardStore::storeTravels(
    const std::vector<std::pair<std::pair<int, int>, TravelRecord>>& records) {
    for (const auto& [key, travel] : records)
        if (KeyRecord* record = keyAt(m_keyboardLayout, key.first, key.second))
            record->performance = travel;
    emit changed();
}

// Replaces every record, so a pointer from keyAt must not be used after this call, nor held across
// an await that may lead here.
void KeyboardStore::setKeyboardLayout(KeyboardLayout layout) {
    m_keyboardLayout = std::move(layout);
    emit changed();
}

void KeyboardStore::clearSelection() {
    m_activeKeys.clear();
    emit changed();
}

void KeyboardStore::setActiveKeys(const QStringList& keys) {
    m_activeKeys = keys;
    emit changed();
}

// The running-write count and the colour edit count are left alone, since coroutines still in
// flight may depend on them.
void KeyboardStore::reset() {
    m_fnLayer = 0;
    m_keyLayoutStyle.clear();
    m_keyboardLayout.clear();
    m_activeKeys.clear();
    m_selectKey = SelectKey{};
    m_spaceBar = SpaceBarLighting{};
    emit changed();
}

} // namespace vantrel
