#pragma once

// The `keyboard` store: layout style and key map of the current layer, and the key selection.

#include "device/device_sdk.h"
#include "features/device/key_map.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace vantrel {

class HighLevelKeyStore;

class KeyboardStore : public QObject {
    Q_OBJECT
public:
    KeyboardStore(DeviceSdk& sdk, QObject* parent = nullptr);

    int fnLayer() const { return m_fnLayer; }
    const KeyLayoutStyle& keyLayoutStyle() const { return m_keyLayoutStyle; }
    const KeyboardLayout& keyboardLayout() const { return m_keyboardLayout; }
    const QStringList& activeKeys() const { return m_activeKeys; }
    // The records of every position, row by row.
    std::vector<KeyRecord> allKeys() const;

    // Sets the layer; no device traffic (callers reload the map).
    void checkFnLayer(int layer);
    // Reads the style of rows 0-5; replaces it only when all six rows arrived.
    QCoro::Task<void> getKeyLayoutStyle();
    // Loads the key map of `layer` (codes, four-layer codes, travel, then advanced keys through
    // `advancedKeys` when given) and installs it only once complete.
    QCoro::Task<KeyboardLayout> getKeyLayout(int layer, HighLevelKeyStore* advancedKeys = nullptr);
    // Reads every factory default (48 reads) into the records' `defaultKeycode`.
    QCoro::Task<void> getDefaultKeyLayout();
    // Merges travel records into the keys at their positions.
    void mergePerformance(const std::vector<TravelRecord>& records,
                          const std::vector<KeyRecord>& keys);
    void setKeyboardLayout(KeyboardLayout layout);
    void clearSelection();
    void setActiveKeys(const QStringList& keys);
    void reset();

signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    int m_fnLayer = 0;
    KeyLayoutStyle m_keyLayoutStyle;
    KeyboardLayout m_keyboardLayout;
    QStringList m_activeKeys;
};

} // namespace vantrel
