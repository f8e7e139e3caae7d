#pragma once

// The `keyboard` store: layout style and key map of the current layer, and the key selection.

#include "device/device_sdk.h"
#include "device/flow_owner.h"
#include "features/advanced_keys/key_map_model.h"
#include "features/device/key_map.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vantrel {

class HighLevelKeyStore;

// How many LEDs sit under the space bar (1, 3 or 5) and the space key's position in the key map,
// as the lighting keyboard view found it.
struct SpaceBarLighting {
    int count = 1;
    int row = 0;
    int col = 0;
};

// The pending remap: the position a code was dropped on and the code picked.
struct SelectKey {
    std::optional<int> row;
    std::optional<int> col;
    std::optional<int> keycode;
};

class KeyboardStore : public QObject, public KeyMapModel {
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
    // The quick load's key map read: the four layers row by row (24 reads instead of one read per
    // key and layer), no travels (the caller reads them once), then the advanced keys. Leaves the
    // same map as getKeyLayout(0) followed by a travel read of every key.
    QCoro::Task<void> getKeyLayoutByRows(HighLevelKeyStore* advancedKeys);
    // Reads every factory default (48 reads) into the records' `defaultKeycode`, filed by the
    // system, layer and row each answer carries.
    QCoro::Task<void> getDefaultKeyLayout();
    // Installs a map of every grid position with nothing read yet, so the factory defaults can be
    // read and restored without loading the key map first (the command line does that).
    void useBlankKeyMap();
    // Merges travel records into the keys at their positions.
    void mergePerformance(const std::vector<TravelRecord>& records,
                          const std::vector<KeyRecord>& keys);
    // Takes over travel records changed in memory (writes, calibration statuses) at their
    // positions; positions outside the map are skipped.
    void storeTravels(const std::vector<std::pair<std::pair<int, int>, TravelRecord>>& records);
    void setKeyboardLayout(KeyboardLayout layout);
    // The advanced key store's view of the key map.
    const KeyboardLayout& keyMap() const override { return m_keyboardLayout; }
    void installKeyMap(KeyboardLayout layout) override { setKeyboardLayout(std::move(layout)); }
    void clearSelection();
    void setActiveKeys(const QStringList& keys);
    void reset();

    // Editing (keyboard_store_edit.cpp). `system` is the index of the current system (0 = win,
    // 1 = mac). Each write updates the model only after the keyboard confirmed it; a failure
    // emits `writeFailed` with the failure text and is rethrown.
    const SelectKey& selectKey() const { return m_selectKey; }
    void updateSelectKey(int row, int col);
    void updateSelectKeycode(int code);
    // The record's code, -1 when the position is not loaded.
    int getKeycode(int row, int col) const;
    // Writes `selectKey`; a layer-switch code also clears the layers above (no answer then).
    QCoro::Task<std::optional<KeyCodeRecord>> setKeyCode(int system);
    QCoro::Task<KeyCodeRecord> updateKeyCode(int row, int col, int code, int system);
    // Writes `code` at the first selected position.
    QCoro::Task<KeyCodeRecord> setCombineKeyCode(int code, int system);
    // Writes the `defaultKeycode` of `customKeys[systemKey]` on layers 0-3, one after another.
    QCoro::Task<std::vector<KeyCodeRecord>> setCustomKeys(int row, int col, CustomKeys customKeys,
                                                          int systemKey);
    // Writes every factory default back: the other system first, then the current one. Fails,
    // before writing that system's codes, when the keyboard's answer shows that it did not
    // switch to the system asked for.
    QCoro::Task<void> restoreDefaultLayout(int system);
    // Whether the key map is loaded and every factory default of it has been read (what a
    // restore needs).
    bool hasFactoryDefaults() const;
    // Stores codes read from the keyboard as `bindKeyValue` of `system` (no traffic).
    void setBindKeyValues(int system, const std::vector<KeyCodeRecord>& codes);
    // Whether a write to the keyboard is running (closing the window then asks first).
    bool isWriting() const { return m_writes.any(); }

    // Per-key colours of the main lighting area (keyboard_store_lighting.cpp).
    // Reads the main area's grid into every record's `customLight`; yields the 6 x 21 grid. A
    // failure leaves the colours as they were and is raised.
    QCoro::Task<LedGrid> getKeyCustomLighting();
    void setSpaceBarLighting(SpaceBarLighting spaceBar) { m_spaceBar = spaceBar; }
    const SpaceBarLighting& spaceBarLighting() const { return m_spaceBar; }
    // Gives the key its colour (`isCustom` false lets it follow the effect again) and writes the
    // main grid. A position outside the map is refused with ErrorKind::BadInput.
    QCoro::Task<void> setKeyColor(int row, int col, LedColor colour);
    // Every key follows the effect again (colours kept); writes the main grid.
    QCoro::Task<void> resetKeyboardLighting();
    // Writes every key's `customLight` as the main grid, at once: the nine pages are queued
    // together and all awaited; the first failure is raised once all have ended. With three
    // LEDs under the space bar the space key's neighbours are copied one further out first.
    QCoro::Task<void> debouncedSetLightingCustom();

    // Layer buttons and leaving a page: selects the layer and reloads its map.
    QCoro::Task<void> changeLayer(int layer, HighLevelKeyStore* advancedKeys = nullptr);
    // After a system switch: layer 0, the style and the map of layer 0 again.
    QCoro::Task<void> reloadAfterSystemSwitch(HighLevelKeyStore* advancedKeys = nullptr);

signals:
    void changed();
    void writeFailed(const QString& failure);
    // A key map was read and installed (the per-key colours are read after it, when idle).
    void keyMapRead();
    // Restore: writes done of the total (1008 key writes plus two system switches).
    void restoreProgress(int done, int total);

private:
    DeviceSdk& m_sdk;
    int m_fnLayer = 0;
    KeyLayoutStyle m_keyLayoutStyle;
    KeyboardLayout m_keyboardLayout;
    QStringList m_activeKeys;
    SelectKey m_selectKey;
    SpaceBarLighting m_spaceBar;
    // Counts colour edits, so that a read overtaken by one does not put old colours back.
    int m_keyColourEdits = 0;
    ActivityCount m_writes;

    // Installs a map just read, refreshes its advanced keys and tells the pages.
    QCoro::Task<void> installReadMap(KeyboardLayout layout, HighLevelKeyStore* advancedKeys);
    QCoro::Task<KeyCodeRecord> writeCode(int layer, int row, int col, int code, int system);
    void storeBinding(const KeyCodeRecord& written, int system);
    // Tells the pages about a failed write; a cancelled one is not a failure to show.
    void reportWriteFailure(const std::exception_ptr& failure);
};

} // namespace vantrel
