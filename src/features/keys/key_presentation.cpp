/*
 * Chooses what the interface shows for a key code: a glyph name, a label or a tooltip.
 * Combinations are recognised from the number alone, while other codes are looked up in the
 * catalogue and often sorted by kind. The faces fall back from glyph to text, and the tooltips
 * from message to description to label. Nothing is stored between calls.
 */
#include "features/keys/key_presentation.h"

#include "features/keys/key_catalogue.h"
#include "features/keys/key_combination.h"

namespace vantrel::keys {
namespace {

QString descriptionOrLabel(const KeyCodeEntry* entry) {
    if (!entry)
        return {};
    return utf8Text(entry->comm.empty() ? entry->name : entry->comm);
}

} // namespace

QString keyLabel(KeyCode code) {
    const KeyCodeEntry* entry = findKeyCode(code);
    return entry ? utf8Text(entry->name) : QString();
}

QString glyphName(KeyCode code) {
    if (isCombination(code))
        return utf8Text(kCombineGlyph);
    const KeyCodeEntry* entry = findKeyCode(code);
    return entry ? utf8Text(entry->glyph) : QString();
}

KeyFace keyCapFace(std::optional<KeyCode> code) {
    if (!code)
        return {};
    // Comes before the kind test because kindOf counts an unnamed combination as Basic, which
    // would lead to an empty face.
    if (isCombination(*code))
        return KeyFace::glyph(utf8Text(kCombineGlyph));
    if (isIconKind(kindOf(*code))) {
        const QString glyph = glyphName(*code);
        return glyph.isEmpty() ? KeyFace::label(QString::number(*code)) : KeyFace::glyph(glyph);
    }
    const QString label = keyLabel(*code);
    return label.isEmpty() ? KeyFace{} : KeyFace::label(label);
}

QString keyListLabel(KeyCode code) {
    const QString label = keyLabel(code);
    return label.isEmpty() ? QString::number(code) : label;
}

KeyFace editorFace(KeyCode code) {
    if (isCombination(code) || isIconKind(kindOf(code))) {
        const QString glyph = glyphName(code);
        // An icon code without a glyph falls through to its label here, where keyCapFace would
        // show the decimal code.
        if (!glyph.isEmpty())
            return KeyFace::glyph(glyph);
    }
    return KeyFace::label(keyListLabel(code));
}

QString tooltipMessageKey(KeyCode code) {
    return QStringLiteral("keyTip_%1").arg(code);
}

QString keyTooltip(KeyCode code, const MessageLookup& messages) {
    // An empty MessageLookup is allowed: calling one would throw, so it counts as having no
    // message.
    if (const auto text = messages ? messages(tooltipMessageKey(code)) : std::nullopt)
        return *text;
    return descriptionOrLabel(findKeyCode(code));
}

QString keyCapTooltip(KeyCode code, const MessageLookup& messages) {
    if (isCombination(code))
        return combinationText(code);
    return isIconKind(kindOf(code)) ? keyTooltip(code, messages) : QString();
}

QString editorGlyphTooltip(KeyCode code) {
    if (isCombination(code))
        return combinationText(code);
    const KeyCodeEntry* entry = findKeyCode(code);
    if (!entry)
        return {};
    // Narrower than isIconKind: Game codes get an empty text here.
    switch (entry->kind) {
    case KeyKind::Media:
    case KeyKind::Light:
    case KeyKind::Control:
    case KeyKind::Mouse:
        return descriptionOrLabel(entry);
    default:
        return {};
    }
}

QString gamepadButtonTooltip(KeyCode code) {
    return descriptionOrLabel(findKeyCode(code));
}

QString gamepadButtonGlyph(KeyCode code) {
    const QString glyph = glyphName(code);
    return glyph.isEmpty() ? utf8Text(kDefaultGamepadGlyph) : glyph;
}

bool hasChipPicture(KeyCode code) {
    constexpr KeyCode kClearPairing = 62470;
    constexpr KeyCode kBattery = 62471;
    // These two are matched by number because the switch below accepts no TriMode code.
    if (code == kClearPairing || code == kBattery)
        return true;
    switch (kindOf(code)) {
    case KeyKind::Media:
    case KeyKind::Mouse:
    case KeyKind::Control:
        return true;
    case KeyKind::Light:
        // The limit is 0xF300 + 32 = 0xF320, the first code of decorative 2.
        return code < kLightingBase + 2 * kLightingAreaStride; // main and decorative 1
    default:
        return false;
    }
}

} // namespace vantrel::keys
