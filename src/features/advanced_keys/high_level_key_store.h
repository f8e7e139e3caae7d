#pragma once

// The `highLevelKey` store: the advanced function (the protocol's HigherKey) bound to each key,
// kept in the key map (each key's `advancedKeys`). Every write is followed by a refresh of every
// key, so the map shows what the keyboard reports.

#include "device/controllers/higher_key_controller.h"
#include "device/device_sdk.h"
#include "device/flow_owner.h"
#include "features/advanced_keys/key_map_model.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <array>
#include <optional>

namespace vantrel {

// What one read answer does to a key's record: a function of type 1-7 becomes the one in force
// (the entries of other types stay); an answer of NONE, or one of a type this program does not
// know, leaves the key without a function in force (the entries stay, ignored).
void applyAdvancedKeyAnswer(KeyRecord& key, const std::optional<HigherKeyRecord>& answer);

class HighLevelKeyStore : public QObject {
    Q_OBJECT
public:
    HighLevelKeyStore(DeviceSdk& sdk, KeyMapModel& keyMap, QObject* parent = nullptr);

    // Reads the advanced function of every position whose code is not 0, one after another, row
    // by row. The map is installed with what the reads brought even when one fails; the failure
    // is then rethrown (a cancelled refresh installs nothing).
    QCoro::Task<void> getHighLevelKeys();

    // Single-key writes (travels and depths in mm, times in ms): write, refresh, yield the echo.
    QCoro::Task<HigherKeyRecord> setDks(int row, int col, std::array<int, 4> dks,
                                        std::array<int, 4> trps, double db, double db2);
    // Yields nothing instead of failing (a cancelled write still fails as Cancelled).
    QCoro::Task<std::optional<HigherKeyRecord>> setMpt(int row, int col, std::array<int, 3> dks,
                                                       std::array<double, 3> dbs);
    QCoro::Task<HigherKeyRecord> setMT(int row, int col, std::array<int, 2> dks, int delay);
    // A toggle's time field is written as 0, as the keyboard's own software writes it (the
    // editor's delay is not the user's to change).
    static constexpr int kTglWrittenTime = 0;
    QCoro::Task<HigherKeyRecord> setTGL(int row, int col, int kc);
    QCoro::Task<HigherKeyRecord> setEnd(int row, int col, std::array<int, 2> dks, int delay);
    // Pairs: (row, col) is key A, (row2, col2) key B; `kcs` are A's and B's output codes.
    // `mode` is the `SocdMode` chosen for the pair. Each key's exchange is reported in its result;
    // the refresh runs whatever they brought.
    QCoro::Task<SocdWriteResults> setSocd(int row, int col, int row2, int col2,
                                          std::array<int, 2> kcs, int mode, int delay);
    QCoro::Task<HigherKeyRecord> setRS(int row, int col, int row2, int col2, std::array<int, 2> kcs,
                                       int delay);
    // Writes NONE for the position and empties its record without reading back.
    QCoro::Task<void> deleteHighLevelKey(int row, int col);

    // Whether a write runs (a closing window asks first).
    bool isWriting() const { return m_writes.any(); }
signals:
    void changed();

private:
    QCoro::Task<HigherKeyRecord> refreshAfter(QCoro::Task<HigherKeyRecord> write);

    DeviceSdk& m_sdk;
    KeyMapModel& m_keyMap;
    ActivityCount m_writes;
};

} // namespace vantrel
