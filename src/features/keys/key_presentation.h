#pragma once

// How a key code is presented: label or glyph on a key cap, labels in lists, tooltips.

#include "features/keys/key_code.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace vantrel::keys {

// What to draw for a code: nothing, a glyph (by name) or a text.
struct KeyFace {
    enum class Type { None, Glyph, Text };
    Type type = Type::None;
    QString text; // the glyph name or the text

    static KeyFace glyph(QString name) { return {Type::Glyph, std::move(name)}; }
    static KeyFace label(QString text) { return {Type::Text, std::move(text)}; }
    bool operator==(const KeyFace&) const = default;
};

// The catalogue label of a code; empty when the code is unnamed.
QString keyLabel(KeyCode code);

// The glyph name of a code: "combine" for combinations, the catalogue's glyph otherwise; empty
// when it has none.
QString glyphName(KeyCode code);

// The face on a key cap of the keyboard drawing: nothing without a code; the "combine" glyph
// for a combination; for the icon kinds the glyph, or the decimal code when there is none;
// otherwise the label (nothing for an unnamed code).
KeyFace keyCapFace(std::optional<KeyCode> code);

// The label in lists of chosen keys: the catalogue label, or the decimal code when unnamed.
QString keyListLabel(KeyCode code);

// The face inside the advanced key editors: the glyph for a combination or an icon kind, else
// the list label.
KeyFace editorFace(KeyCode code);

// The message catalogue key of a code's tooltip, "keyTip_" and the decimal code (kept under
// `messages`).
QString tooltipMessageKey(KeyCode code);

// Asks the message catalogue for a key; nothing when the current language and the fallback
// both lack it.
using MessageLookup = std::function<std::optional<QString>(const QString& key)>;

// The tooltip of palette keys, character chips and icon key caps: the catalogue's keyTip_
// message, else the description, else the label; empty for none.
QString keyTooltip(KeyCode code, const MessageLookup& messages);

// The tooltip of a key cap of the keyboard drawing: the combination text for a combination,
// keyTooltip for the icon kinds, none otherwise (a text key cap speaks for itself).
QString keyCapTooltip(KeyCode code, const MessageLookup& messages);

// The tooltip of a glyph inside the advanced key editors: the combination text for a
// combination; description or label for media, lighting, control and mouse codes; else empty.
QString editorGlyphTooltip(KeyCode code);

// Gamepad mapping page: the button's tooltip (description, else label) and glyph ("default"
// when the code has none).
QString gamepadButtonTooltip(KeyCode code);
QString gamepadButtonGlyph(KeyCode code);

// Whether the code has a small picture for the character chips of the advanced key editors
// (media, mouse, control, main and first decorative lighting, clear pairing, battery).
bool hasChipPicture(KeyCode code);

} // namespace vantrel::keys
