#pragma once

// Combination codes: modifiers plus a keyboard key packed into 0x1001-0x1FFF.

#include "features/keys/key_code.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vantrel::keys {

// Modifier bits of a combination (stored shifted left by 8).
enum ModifierBit : int { kModCtrl = 1, kModShift = 2, kModAlt = 4, kModWin = 8 };

struct Combination {
    int modifierMask = 0;   // ModifierBit values ORed together
    QStringList modifiers;  // their names in the order Win, Alt, Shift, Ctrl
    KeyCode combineKey = 0; // the keyboard key, 0-255
    KeyCode originalValue = 0;

    bool operator==(const Combination&) const = default;
};

// 0x1000 | mask << 8 | key. Ctrl+Shift+Esc is 0x1329.
KeyCode encodeCombination(int modifierMask, KeyCode basicKey);

// Nothing unless isCombination(code).
std::optional<Combination> decodeCombination(KeyCode code);

// "Shift+Ctrl+Esc"; a key without a catalogue entry reads as 键 and its decimal code. Empty for
// a code that is not a combination.
QString combinationText(KeyCode code);

// The bit of a modifier name ("Ctrl", "Shift", "Alt", "Win"; letter case ignored).
std::optional<int> modifierBitOfName(const QString& name);

} // namespace vantrel::keys
