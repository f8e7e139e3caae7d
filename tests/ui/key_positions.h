#pragma once

// Finds keys of the shown key map by their code and selects them, for the page tests.

#include "features/device/keyboard_store.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace vantrel::ui {

// The first position holding `code`.
inline std::pair<int, int> positionOfCode(const KeyboardStore& store, int code) {
    for (const auto& row : store.keyboardLayout())
        for (const auto& key : row)
            if (key.keyValue == code)
                return {key.row, key.col};
    ADD_FAILURE() << "no key holds " << code;
    return {0, 0};
}

// Selects the keys holding `codes`, in that order (the last one is the last selected).
inline void selectCodes(KeyboardStore& store, std::initializer_list<int> codes) {
    QStringList keys;
    for (int code : codes) {
        const auto [row, col] = positionOfCode(store, code);
        keys << QStringLiteral("%1-%2").arg(row).arg(col);
    }
    store.setActiveKeys(keys);
}

} // namespace vantrel::ui
