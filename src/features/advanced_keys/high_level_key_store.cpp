/*
 * Writes advanced functions to the keyboard and mirrors what it reports into the key map. Most
 * setters pass their write to refreshAfter(), which awaits it and then has getHighLevelKeys() read
 * the keys again. That refresh fills a copy of the map and installs it whole, after which
 * changed() is emitted. Deleting skips the reading and edits the one record itself.
 */
#include "features/advanced_keys/high_level_key_store.h"

#include "protocol/error.h"

#include <exception>

namespace vantrel {

void applyAdvancedKeyAnswer(KeyRecord& key, const std::optional<HigherKeyRecord>& answer) {
    if (answer && answer->mode() > 0)
        key.advancedKeys.bind(*answer, key.keyValue);
    else
        key.advancedKeys.advancedType = 0;
}

namespace {

QCoro::Task<void> readAdvancedKeys(HigherKeyController& controller, KeyboardLayout& layout) {
    for (auto& row : layout)
        for (KeyRecord& key : row) {
            // A position with code 0 is not asked about and keeps the advanced keys it had in the
            // copied map.
            if (key.keyValue == 0)
                continue;
            const std::optional<HigherKeyRecord> answer =
                co_await controller.getHigherKey(key.row, key.col);
            applyAdvancedKeyAnswer(key, answer);
        }
}

} // namespace

HighLevelKeyStore::HighLevelKeyStore(DeviceSdk& sdk, KeyMapModel& keyMap, QObject* parent)
    : QObject(parent), m_sdk(sdk), m_keyMap(keyMap) {}

QCoro::Task<void> HighLevelKeyStore::getHighLevelKeys() {
    // Works on a copy, so the model's map stays as it was while the reads are awaited.
    KeyboardLayout layout = m_keyMap.keyMap();
    std::exception_ptr failure;
    try {
        co_await readAdvancedKeys(m_sdk.higherKeyController(), layout);
    } catch (...) {
        // Held back rather than passed on, so that the map is installed and announced first. If
        // the third read fails, the first two keys carry new answers and the rest keep their old
        // ones.
        failure = std::current_exception();
    }
    if (failure && errorKindOf(failure) == ErrorKind::Cancelled)
        std::rethrow_exception(failure);
    m_keyMap.installKeyMap(std::move(layout));
    emit changed();
    if (failure)
        std::rethrow_exception(failure);
}

// A write that throws skips the refresh. When the refresh throws, the echo is lost and the caller
// sees a failure although the write went through.
QCoro::Task<HigherKeyRecord> HighLevelKeyStore::refreshAfter(QCoro::Task<HigherKeyRecord> write) {
    const auto writing = m_writes.mark();
    const HigherKeyRecord echo = co_await std::move(write);
    co_await getHighLevelKeys();
    co_return echo;
}

QCoro::Task<HigherKeyRecord> HighLevelKeyStore::setDks(int row, int col, std::array<int, 4> dks,
                                                       std::array<int, 4> trps, double db,
                                                       double db2) {
    return refreshAfter(
        m_sdk.higherKeyController().setHigherKeyDKS(row, col, HigherKeyDks{dks, trps, {db, db2}}));
}

// An empty result does not prove that nothing was written: it also stands for a write that
// succeeded but whose refresh failed.
QCoro::Task<std::optional<HigherKeyRecord>>
HighLevelKeyStore::setMpt(int row, int col, std::array<int, 3> dks, std::array<double, 3> dbs) {
    std::optional<HigherKeyRecord> echo;
    std::exception_ptr failure;
    try {
        echo = co_await refreshAfter(
            m_sdk.higherKeyController().setHigherKeyMPT(row, col, HigherKeyMpt{dks, dbs}));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && errorKindOf(failure) == ErrorKind::Cancelled)
        std::rethrow_exception(failure);
    co_return echo;
}

QCoro::Task<HigherKeyRecord> HighLevelKeyStore::setMT(int row, int col, std::array<int, 2> dks,
                                                      int delay) {
    return refreshAfter(
        m_sdk.higherKeyController().setHigherKeyMT(row, col, HigherKeyMt{dks, delay}));
}

QCoro::Task<HigherKeyRecord> HighLevelKeyStore::setTGL(int row, int col, int kc) {
    return refreshAfter(
        m_sdk.higherKeyController().setHigherKeyTGL(row, col, HigherKeyTgl{kc, kTglWrittenTime}));
}

QCoro::Task<HigherKeyRecord> HighLevelKeyStore::setEnd(int row, int col, std::array<int, 2> dks,
                                                       int delay) {
    return refreshAfter(
        m_sdk.higherKeyController().setHigherKeyEND(row, col, HigherKeyEnd{dks, delay}));
}

QCoro::Task<SocdWriteResults> HighLevelKeyStore::setSocd(int row, int col, int row2, int col2,
                                                         std::array<int, 2> kcs, int mode,
                                                         int delay) {
    // `delay` comes before `mode` in the record, the reverse of the parameters; both are ints, so
    // a swap would compile unnoticed.
    const SocdWriteResults results = co_await m_sdk.higherKeyController().setHigherKeySOCD(
        row, col, HigherKeySocd{row2, col2, kcs, delay, mode});
    co_await getHighLevelKeys();
    co_return results;
}

QCoro::Task<HigherKeyRecord> HighLevelKeyStore::setRS(int row, int col, int row2, int col2,
                                                      std::array<int, 2> kcs, int delay) {
    return refreshAfter(
        m_sdk.higherKeyController().setHigherKeyRS(row, col, HigherKeyRs{row2, col2, kcs, delay}));
}

// Unlike an answer of NONE during a refresh, this drops the entries of every type, not just the
// one in force. The map is copied only after the write has succeeded, so a failed write leaves it
// untouched.
QCoro::Task<void> HighLevelKeyStore::deleteHighLevelKey(int row, int col) {
    const auto writing = m_writes.mark();
    co_await m_sdk.higherKeyController().setHigherKeyNONE(row, col);
    KeyboardLayout layout = m_keyMap.keyMap();
    // A position that is not in the layout changes no record, yet the map is still installed and
    // announced.
    if (KeyRecord* key = keyAt(layout, row, col))
        key->advancedKeys = AdvancedKeys{};
    m_keyMap.installKeyMap(std::move(layout));
    emit changed();
}

} // namespace vantrel
