/*
 * Looks up rows of the key code table by code or by label, and reads a key code from text a user
 * may write. parseKeyCode tries a number, then a whole label, then a modifier combination, and the
 * first reading that succeeds wins. The lookups share one table, which must be sorted by code for
 * findKeyCode to work.
 */
#include "features/keys/key_catalogue.h"

#include "features/keys/key_code_table.h"
#include "features/keys/key_combination.h"

#include <algorithm>
#include <set>

namespace vantrel::keys {

const KeyCodeEntry* findKeyCode(KeyCode code) {
    const auto table = keyCodeTable();
    const auto it = std::ranges::lower_bound(table, code, {}, &KeyCodeEntry::code);
    return it != table.end() && it->code == code ? &*it : nullptr;
}

const KeyCodeEntry* findKeyCodeByName(std::string_view name, std::optional<KeyKind> kind) {
    // Names need not be unique: the first row in table order wins, and `kind` narrows the choice.
    for (const KeyCodeEntry& entry : keyCodeTable())
        if (entry.name == name && (!kind || entry.kind == *kind))
            return &entry;
    return nullptr;
}

KeyKind kindOf(KeyCode code) {
    const KeyCodeEntry* entry = findKeyCode(code);
    // An unknown code also counts as Basic; callers that must tell the difference need
    // findKeyCode.
    return entry ? entry->kind : KeyKind::Basic;
}

QStringList allGlyphNames() {
    // The set drops glyphs shared by several rows and leaves the list sorted. These four are added
    // by hand so that they are listed whether or not a row uses them.
    std::set<QString> names{utf8Text(kCombineGlyph), utf8Text(kDefaultGamepadGlyph),
                            utf8Text(kKnobGlyph), utf8Text(kScreenGlyph)};
    for (const KeyCodeEntry& entry : keyCodeTable())
        if (!entry.glyph.empty())
            names.insert(utf8Text(entry.glyph));
    return QStringList(names.begin(), names.end());
}

namespace {

constexpr int kMaxKeyCode = 0xFFFF;

std::optional<KeyCode> parseNumber(const QString& text) {
    bool ok = false;
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const int value = hex ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    // "0x1F" gives 31 and 65535 is the last number taken; 65536, a negative number or a bare "0x"
    // gives none.
    if (!ok || value < 0 || value > kMaxKeyCode)
        return std::nullopt;
    return value;
}

std::optional<KeyCode> parseLabel(const QString& text, std::optional<KeyKind> kind) {
    const QByteArray utf8 = text.toUtf8();
    const KeyCodeEntry* entry =
        findKeyCodeByName(std::string_view(utf8.constData(), std::size_t(utf8.size())), kind);
    return entry ? std::optional<KeyCode>(entry->code) : std::nullopt;
}

// "Ctrl+Alt+A": leading modifier names, each followed by '+', then a basic key label (which may
// itself contain '+', as in "= +"), or 键 and a decimal code as combinationText writes it.
std::optional<KeyCode> parseCombination(const QString& text) {
    int mask = 0;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype plus = text.indexOf(QLatin1Char('+'), pos);
        // Covers both no further '+' (-1) and one right at pos, which belongs to the key: "Ctrl++"
        // leaves "+" as the label. In "Ctrl+= +" the loop ends one step later, because "= " is no
        // modifier, and "= +" stays whole.
        if (plus <= pos)
            break;
        const auto bit = modifierBitOfName(text.mid(pos, plus - pos));
        if (!bit)
            break;
        mask |= *bit;
        pos = plus + 1;
    }
    // Without a modifier, or with nothing after the last '+', the text is no combination.
    if (mask == 0 || pos >= text.size())
        return std::nullopt;
    const QString keyText = text.mid(pos);
    std::optional<KeyCode> key = parseLabel(keyText, KeyKind::Basic);
    if (!key && keyText.startsWith(QStringLiteral("键"))) {
        bool ok = false;
        const int value = keyText.mid(1).toInt(&ok, 10);
        // 键255 is the highest accepted; 键256 gives none.
        if (ok && value >= 0 && value <= 0xFF)
            key = value;
    }
    return key ? std::optional<KeyCode>(encodeCombination(mask, *key)) : std::nullopt;
}

} // namespace

std::optional<KeyCode> parseKeyCode(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // Numbers come first, so "4" means code 4 even if a key is labelled 4.
    if (auto number = parseNumber(text))
        return number;
    if (auto label = parseLabel(text, std::nullopt))
        return label;
    return parseCombination(text);
}

} // namespace vantrel::keys
