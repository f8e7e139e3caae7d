/*
 * Packs modifiers and a keyboard key into one combination code, unpacks it again and spells it as
 * text. Decoding and name lookup share one bit-to-name table, so both know the same four
 * modifiers.
 */
#include "features/keys/key_combination.h"

#include "features/keys/key_catalogue.h"

#include <array>
#include <utility>

namespace vantrel::keys {
namespace {

constexpr int kModifierShift = 8;
constexpr int kKeyMask = 0xFF;

// Decoded names follow this order, highest bit first.
constexpr std::array<std::pair<int, const char*>, 4> kModifierNames{
    {{kModWin, "Win"}, {kModAlt, "Alt"}, {kModShift, "Shift"}, {kModCtrl, "Ctrl"}}};

} // namespace

// Expects a mask of 0-15, since higher bits would leave the combination range; the key is cut to
// its low byte. A mask and key of 0 give 0x1000, which decodeCombination rejects.
KeyCode encodeCombination(int modifierMask, KeyCode basicKey) {
    return kCombinationBase | (modifierMask << kModifierShift) | (basicKey & kKeyMask);
}

std::optional<Combination> decodeCombination(KeyCode code) {
    if (!isCombination(code))
        return std::nullopt;
    // 0x1329 leaves 0x329: mask 3 (Ctrl and Shift) and key 0x29. The range check above keeps the
    // mask within 0-15.
    const int rest = code - kCombinationBase;
    Combination combination;
    combination.modifierMask = rest >> kModifierShift;
    combination.combineKey = rest & kKeyMask;
    combination.originalValue = code;
    for (const auto& [bit, name] : kModifierNames)
        if (combination.modifierMask & bit)
            combination.modifiers << QString::fromLatin1(name);
    return combination;
}

QString combinationText(KeyCode code) {
    const auto combination = decodeCombination(code);
    if (!combination)
        return {};
    const KeyCodeEntry* key = findKeyCode(combination->combineKey);
    const QString keyText =
        key ? utf8Text(key->name) : QStringLiteral("键%1").arg(combination->combineKey);
    QStringList parts = combination->modifiers;
    parts << keyText;
    return parts.join(QLatin1Char('+'));
}

std::optional<int> modifierBitOfName(const QString& name) {
    for (const auto& [bit, modifierName] : kModifierNames)
        if (name.compare(QLatin1String(modifierName), Qt::CaseInsensitive) == 0)
            return bit;
    return std::nullopt;
}

} // namespace vantrel::keys
