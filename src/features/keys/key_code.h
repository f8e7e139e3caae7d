#pragma once

// What a key sends: a 16-bit key code, and the catalogue entry that names it.

#include <optional>
#include <string_view>

namespace vantrel::keys {

// A key code, 0-65535. Kept as int because the key map and macro records carry it that way.
using KeyCode = int;

// The code ranges the keyboard understands.
inline constexpr KeyCode kEmptyKey = 0x0000;
inline constexpr KeyCode kTransparentKey = 0x0001;
inline constexpr KeyCode kCombinationBase = 0x1000; // combinations lie strictly between this...
inline constexpr KeyCode kCombinationEnd = 0x2000;  // ...and this
inline constexpr KeyCode kMediaBase = 0x2000;       // plus a Consumer page usage
inline constexpr KeyCode kLayerBase = 0xF100;       // plus the layer 0-3
inline constexpr KeyCode kLightingBase = 0xF300;    // plus 16 * area plus the function 0-8
inline constexpr KeyCode kLightingAreaStride = 0x10;
inline constexpr KeyCode kMacroBase = 0xF500; // plus the macro 0-15
inline constexpr int kMacroCount = 16;

// The kind of a named code. Unnamed codes count as Basic where a kind is needed.
enum class KeyKind { Special, Basic, System, Media, Mouse, Control, Light, TriMode, Macro, Game };

// The kind's name as the key map model and the pages spell it ("special", "triMode", ...).
std::string_view kindName(KeyKind kind);
std::optional<KeyKind> kindFromName(std::string_view name);

// Codes of these kinds are drawn as glyphs rather than text (combinations are too).
bool isIconKind(KeyKind kind);

// One named code. Texts are UTF-8.
struct KeyCodeEntry {
    KeyCode code;
    std::string_view name;      // label on a key cap or in a list
    KeyKind kind;               // `typeof`
    std::string_view comm;      // Chinese description, tooltip of last resort; often empty
    std::string_view tooltipEn; // English text of the catalogue's keyTip_<code>, empty if none
    std::string_view glyph;     // icon glyph name, empty if the code is drawn as text
};

// A code is a combination exactly when it lies strictly between 0x1000 and 0x2000.
constexpr bool isCombination(KeyCode code) {
    return code > kCombinationBase && code < kCombinationEnd;
}

} // namespace vantrel::keys
