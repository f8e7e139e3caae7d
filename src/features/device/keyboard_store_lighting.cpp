// Per-key colours of the main lighting area, held in the key records' `customLight`.

#include "features/device/keyboard_store.h"

#include "device/await_in_order.h"
#include "protocol/error.h"
#include "protocol/lighting_protocol.h"

#include <cstddef>
#include <string>

namespace vantrel {

// Copies the grid read from the keyboard into the key records by each key's `row` and `col`; a key
// whose position lies outside the grid keeps its colour. The caller gets the grid even when the
// records are left alone.
QCoro::Task<LedGrid> KeyboardStore::getKeyCustomLighting() {
    // Taken before the await, because setKeyColor or resetKeyboardLighting can run while the read
    // is suspended: a count of 3 before and 4 after leaves the newer colours in the records.
    const int editsBefore = m_keyColourEdits;
    const LedGrid grid = co_await m_sdk.lightingController().getLightingCustom();
    // Pages read before a colour edit was written hold the old colours: the next read has all.
    if (editsBefore != m_keyColourEdits)
        co_return grid;
    for (auto& row : m_keyboardLayout)
        for (KeyRecord& key : row)
            if (key.row >= 0 && key.col >= 0 && std::size_t(key.row) < grid.size() &&
                std::size_t(key.col) < grid[std::size_t(key.row)].size())
                key.customLight = grid[std::size_t(key.row)][std::size_t(key.col)];
    emit changed();
    co_return grid;
}

QCoro::Task<void> KeyboardStore::setKeyColor(int row, int col, LedColor colour) {
    KeyRecord* key = keyAt(m_keyboardLayout, row, col);
    if (!key)
        throw Error(ErrorKind::BadInput, "no key at " + std::to_string(row) + "-" +
                                             std::to_string(col) + " to give a colour");
    // Stored and counted before the write suspends, so a read already in flight sees the new count
    // and keeps off this colour.
    key->customLight = colour;
    ++m_keyColourEdits;
    emit changed();
    co_await debouncedSetLightingCustom();
}

QCoro::Task<void> KeyboardStore::resetKeyboardLighting() {
    for (auto& row : m_keyboardLayout)
        for (KeyRecord& key : row)
            key.customLight.isCustom = false;
    // Counts as an edit too: a late read would otherwise set the cleared flags again.
    ++m_keyColourEdits;
    emit changed();
    co_await debouncedSetLightingCustom();
}

QCoro::Task<void> KeyboardStore::debouncedSetLightingCustom() {
    LedGrid grid;
    for (const auto& row : m_keyboardLayout) {
        // One grid row per layout row, even for a row without keys, so the row indexes stay those
        // of the layout.
        std::vector<LedColor>& colours = grid.emplace_back();
        for (const KeyRecord& key : row)
            colours.push_back(key.customLight);
    }
    grid = lightingProtocol::copySpaceBarNeighbours(std::move(grid), m_spaceBar.count,
                                                    m_spaceBar.row, m_spaceBar.col);
    const auto writing = m_writes.mark();
    co_await awaitInOrder(
        m_sdk.lightingController().setLightingCustom(enums::LightingArea::Keyboard, grid));
}

} // namespace vantrel
