#pragma once

// Lookups in the key code catalogue: entries by code or label, kinds, pick lists and the glyph
// vocabulary.

#include "features/keys/key_code.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantrel::keys {

// Catalogue texts are UTF-8.
inline QString utf8Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The entry of a named code; nothing for an unnamed one.
const KeyCodeEntry* findKeyCode(KeyCode code);

// The first entry (in code order) whose label is exactly `name`, optionally of one kind only.
// Labels repeat across kinds ("A" is a letter and a gamepad button, "Bri+" media and lighting),
// so ask with a kind when it matters.
const KeyCodeEntry* findKeyCodeByName(std::string_view name,
                                      std::optional<KeyKind> kind = std::nullopt);

// The kind of a code; unnamed codes are Basic.
KeyKind kindOf(KeyCode code);

// The pick lists, by name: "special", "basic", "system", "media", "mouse", "control", "light",
// "decorativeLighting1", "decorativeLighting2", "decorativeLighting3", "xboxHandle",
// "classHandle", "triMode", "macro". An unknown name gives an empty list.
std::span<const KeyCode> kindList(std::string_view listName);
std::span<const std::string_view> kindListNames();

// The lighting codes the remapping palette offers for a keyboard with `areaCount` lighting
// areas: main only for 1, plus decorative 1 for 2, plus 2 for 3, plus 3 for 4; otherwise main
// and decorative 1.
std::vector<KeyCode> lightingPaletteCodes(int areaCount);

// Glyph names outside the code table: combinations, gamepad buttons without their own glyph,
// and the knob and screen cells of the keyboard drawing.
inline constexpr std::string_view kCombineGlyph = "combine";
inline constexpr std::string_view kDefaultGamepadGlyph = "default";
inline constexpr std::string_view kKnobGlyph = "knob";
inline constexpr std::string_view kScreenGlyph = "screen";

// Every glyph name the catalogue can hand out, sorted and without repeats, so the interface can
// check that it has a picture for each.
QStringList allGlyphNames();

// A code from text: a decimal or 0x-hex number (0-65535), a label ("Esc", "Vol+"), or a
// combination written as modifiers and a basic key ("Ctrl+Alt+A", "Win+D", in any modifier
// order, modifier names in any letter case).
std::optional<KeyCode> parseKeyCode(const QString& text);

} // namespace vantrel::keys
