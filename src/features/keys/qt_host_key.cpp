/*
 * Turns a Qt key event into a HostKey, which holds a legacy key number with a physical and a
 * logical name, and from there into a stored key code. Where the platform reports XKB numbers, the
 * key's position is tried first and its X keysym second; the Qt key is the last resort there and
 * the only source elsewhere. The sources have their own tables and rules but yield the same
 * Resolved pair, so hostKeyFromLegacy alone decides the names. The tables are constant and nothing
 * is remembered between events.
 */
#include "features/keys/qt_host_key.h"

#include <QtCore/qnamespace.h>
#include <algorithm>
#include <array>
#include <string_view>

namespace vantrel::keys {
namespace {

// A native or Qt key number and the legacy number it stands for.
struct KeyRow {
    std::uint32_t from;
    int legacy;
    bool right = false;
};

// What the lookups hand to hostKeyFromLegacy. Left and right Shift share 16, as the Control keys
// share 17 and the Alt keys 18, so the side travels separately.
struct Resolved {
    int legacy;
    bool right;
};

// XKB key codes of a standard PC keyboard (Linux evdev code + 8), sorted.
constexpr std::array<KeyRow, 117> kXkbKeyCodes{
    {{9, 27},         {10, 49},        {11, 50},   {12, 51},        {13, 52},   {14, 53},
     {15, 54},        {16, 55},        {17, 56},   {18, 57},        {19, 48},   {20, 189},
     {21, 187},       {22, 8},         {23, 9},    {24, 81},        {25, 87},   {26, 69},
     {27, 82},        {28, 84},        {29, 89},   {30, 85},        {31, 73},   {32, 79},
     {33, 80},        {34, 219},       {35, 221},  {36, 13},        {37, 17},   {38, 65},
     {39, 83},        {40, 68},        {41, 70},   {42, 71},        {43, 72},   {44, 74},
     {45, 75},        {46, 76},        {47, 186},  {48, 222},       {49, 192},  {50, 16},
     {51, 220},       {52, 90},        {53, 88},   {54, 67},        {55, 86},   {56, 66},
     {57, 78},        {58, 77},        {59, 188},  {60, 190},       {61, 191},  {62, 16, true},
     {63, 106},       {64, 18},        {65, 32},   {66, 20},        {67, 112},  {68, 113},
     {69, 114},       {70, 115},       {71, 116},  {72, 117},       {73, 118},  {74, 119},
     {75, 120},       {76, 121},       {77, 144},  {78, 145},       {79, 103},  {80, 104},
     {81, 105},       {82, 109},       {83, 100},  {84, 101},       {85, 102},  {86, 107},
     {87, 97},        {88, 98},        {89, 99},   {90, 96},        {91, 110},  {94, 226},
     {95, 122},       {96, 123},       {104, 13},  {105, 17, true}, {106, 111}, {107, 42},
     {108, 18, true}, {110, 36},       {111, 38},  {112, 33},       {113, 37},  {114, 39},
     {115, 35},       {116, 40},       {117, 34},  {118, 45},       {119, 46},  {127, 19},
     {133, 91},       {134, 92, true}, {135, 93},  {191, 124},      {192, 125}, {193, 126},
     {194, 127},      {195, 128},      {196, 129}, {197, 130},      {198, 131}, {199, 132},
     {200, 133},      {201, 134},      {202, 135}}};
// fromXkbKeyCode uses a binary search, so a row out of order could leave keys unfound; this stops
// the build instead.
static_assert(std::ranges::is_sorted(kXkbKeyCodes, {}, &KeyRow::from));

// X keysyms of the keys that type no character, sorted. 0xfe03 is AltGr (right Alt) and 0xfe20
// Shift+Tab; keypad keys with Num Lock off (0xff95-0xff9f) still name the keypad key.
constexpr std::array<KeyRow, 65> kKeysyms{
    {{0xfe03, 18, true}, {0xfe20, 9},   {0xff08, 8},        {0xff09, 9},   {0xff0b, 12},
     {0xff0d, 13},       {0xff13, 19},  {0xff14, 145},      {0xff15, 42},  {0xff1b, 27},
     {0xff50, 36},       {0xff51, 37},  {0xff52, 38},       {0xff53, 39},  {0xff54, 40},
     {0xff55, 33},       {0xff56, 34},  {0xff57, 35},       {0xff60, 41},  {0xff61, 42},
     {0xff62, 43},       {0xff63, 45},  {0xff67, 93},       {0xff6a, 47},  {0xff6b, 19},
     {0xff7f, 144},      {0xff8d, 13},  {0xff95, 103},      {0xff96, 100}, {0xff97, 104},
     {0xff98, 102},      {0xff99, 98},  {0xff9a, 105},      {0xff9b, 99},  {0xff9c, 97},
     {0xff9d, 101},      {0xff9e, 96},  {0xff9f, 110},      {0xffaa, 106}, {0xffab, 107},
     {0xffac, 110},      {0xffad, 109}, {0xffae, 110},      {0xffaf, 111}, {0xffb0, 96},
     {0xffb1, 97},       {0xffb2, 98},  {0xffb3, 99},       {0xffb4, 100}, {0xffb5, 101},
     {0xffb6, 102},      {0xffb7, 103}, {0xffb8, 104},      {0xffb9, 105}, {0xffe1, 16},
     {0xffe2, 16, true}, {0xffe3, 17},  {0xffe4, 17, true}, {0xffe5, 20},  {0xffe7, 91},
     {0xffe8, 92, true}, {0xffe9, 18},  {0xffea, 18, true}, {0xffeb, 91},  {0xffec, 92, true}}};
static_assert(std::ranges::is_sorted(kKeysyms, {}, &KeyRow::from));

// F1 to F24 have consecutive keysyms, 0xffbe + 23 = 0xffd5, so fromKeysym computes them and they
// have no rows above.
constexpr std::uint32_t kKeysymF1 = 0xffbe;
constexpr std::uint32_t kKeysymF24 = 0xffd5;
constexpr std::uint32_t kKeysymDelete = 0xffff;

// Qt keys of the keys that type no character.
constexpr std::array<KeyRow, 30> kQtKeys{{
    {Qt::Key_Escape, 27},      {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},
    {Qt::Key_Backspace, 8},    {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},
    {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},   {Qt::Key_Pause, 19},
    {Qt::Key_Print, 42},       {Qt::Key_SysReq, 42},   {Qt::Key_Clear, 12},
    {Qt::Key_Home, 36},        {Qt::Key_End, 35},      {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},          {Qt::Key_Right, 39},    {Qt::Key_Down, 40},
    {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34}, {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},     {Qt::Key_Meta, 91},     {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18, true}, {Qt::Key_CapsLock, 20}, {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Menu, 93},     {Qt::Key_Help, 47},
}};

constexpr int kLegacyKeypad0 = 96;
constexpr int kLegacyF1 = 112;
constexpr int kFunctionKeys = 24;

// Scans row by row, so unlike the XKB search it needs no sorted table: kQtKeys has AltGr before
// CapsLock although its number is higher. If a number occurred twice, the first row would win.
template <std::size_t N>
std::optional<Resolved> findRow(const std::array<KeyRow, N>& rows, std::uint32_t from) {
    for (const KeyRow& row : rows)
        if (row.from == from)
            return Resolved{row.legacy, row.right};
    return std::nullopt;
}

// Printable ASCII, as both X keysyms and Qt keys use it, on the US layout the legacy numbers
// were defined for: shifted symbols name the key they are typed with.
std::optional<Resolved> fromAscii(std::uint32_t c) {
    constexpr std::uint32_t kAsciiEnd = 0x80;
    // Must precede the casts to char below, which would cut larger numbers to a byte: 0x121 would
    // become 0x21 and pass for "!".
    if (c >= kAsciiEnd)
        return std::nullopt;
    // Legacy letter numbers are the ASCII codes of the capitals, so "a" (97) becomes 65; as a
    // legacy number, 97 is keypad 1.
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')
        return Resolved{int(c), false};
    // The position in the string is the digit typed without Shift: "%" is at 5, so it gives 48 + 5
    // = 53, the 5 key.
    constexpr std::string_view kDigitShifted = ")!@#$%^&*(";
    if (const auto digit = kDigitShifted.find(char(c)); digit != std::string_view::npos)
        return Resolved{'0' + int(digit), false};
    constexpr std::array<std::pair<std::string_view, int>, 11> kPunctuation{{{";:", 186},
                                                                             {"=+", 187},
                                                                             {",<", 188},
                                                                             {"-_", 189},
                                                                             {".>", 190},
                                                                             {"/?", 191},
                                                                             {"`~", 192},
                                                                             {"[{", 219},
                                                                             {"\\|", 220},
                                                                             {"]}", 221},
                                                                             {"'\"", 222}}};
    for (const auto& [chars, legacy] : kPunctuation)
        if (chars.find(char(c)) != std::string_view::npos)
            return Resolved{legacy, false};
    return std::nullopt;
}

// Goes by the key's position, whatever the active layout types: code 24 gives 81 (Q) even where
// that key types another letter.
std::optional<Resolved> fromXkbKeyCode(std::uint32_t code) {
    const auto it = std::ranges::lower_bound(kXkbKeyCodes, code, {}, &KeyRow::from);
    // lower_bound stops at the first row not below the code, so the match must be checked: 92 has
    // no row and lands on 94.
    if (it == kXkbKeyCodes.end() || it->from != code)
        return std::nullopt;
    return Resolved{it->legacy, it->right};
}

std::optional<Resolved> fromKeysym(std::uint32_t keysym) {
    if (keysym >= kKeysymF1 && keysym <= kKeysymF24)
        return Resolved{kLegacyF1 + int(keysym - kKeysymF1), false};
    if (keysym == kKeysymDelete)
        return Resolved{46, false};
    if (auto row = findRow(kKeysyms, keysym))
        return row;
    // Keysyms of printable ASCII characters equal their character codes, so what the steps above
    // lack can be read as a character.
    return fromAscii(keysym);
}

// Works from what the key means rather than where it sits. The plain Shift, Control, Alt and Meta
// keys carry no side here, so they come out as the left one; only AltGr is marked right.
std::optional<Resolved> fromQtKey(int key, int modifiers) {
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys)
        return Resolved{kLegacyF1 + (key - Qt::Key_F1), false};
    // Qt gives keypad digits the same key as the top row, and this modifier tells them apart:
    // Key_5 is 101 with it and 53 without. Keypad keys found in neither group, such as Enter, go
    // on to the general table.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return Resolved{kLegacyKeypad0 + (key - Qt::Key_0), false};
        // Period and Comma share 110 because the decimal key types one or the other depending on
        // the layout.
        constexpr std::array<KeyRow, 6> kKeypadOperators{{{Qt::Key_Asterisk, 106},
                                                          {Qt::Key_Plus, 107},
                                                          {Qt::Key_Minus, 109},
                                                          {Qt::Key_Period, 110},
                                                          {Qt::Key_Comma, 110},
                                                          {Qt::Key_Slash, 111}}};
        if (auto row = findRow(kKeypadOperators, std::uint32_t(key)))
            return row;
    }
    if (auto row = findRow(kQtKeys, std::uint32_t(key)))
        return row;
    return key > 0 ? fromAscii(std::uint32_t(key)) : std::nullopt;
}

// Physical and logical names of the keys whose names are fixed words.
struct NamedKey {
    int legacy;
    const char* physical;
    const char* logical; // empty when the key types a character
};

constexpr std::array<NamedKey, 38> kNamedKeys{{
    {8, "Backspace", "Backspace"},
    {9, "Tab", "Tab"},
    {13, "Enter", "Enter"},
    {19, "Pause", "Pause"},
    {20, "CapsLock", "CapsLock"},
    {27, "Escape", "Escape"},
    {32, "Space", " "},
    {33, "PageUp", "PageUp"},
    {34, "PageDown", "PageDown"},
    {35, "End", "End"},
    {36, "Home", "Home"},
    {37, "ArrowLeft", "ArrowLeft"},
    {38, "ArrowUp", "ArrowUp"},
    {39, "ArrowRight", "ArrowRight"},
    {40, "ArrowDown", "ArrowDown"},
    {42, "PrintScreen", "PrintScreen"},
    {45, "Insert", "Insert"},
    {46, "Delete", "Delete"},
    {93, "ContextMenu", "ContextMenu"},
    {106, "NumpadMultiply", ""},
    {107, "NumpadAdd", ""},
    {109, "NumpadSubtract", ""},
    {110, "NumpadDecimal", ""},
    {111, "NumpadDivide", ""},
    {144, "NumLock", "NumLock"},
    {145, "ScrollLock", "ScrollLock"},
    {186, "Semicolon", ""},
    {187, "Equal", ""},
    {188, "Comma", ""},
    {189, "Minus", ""},
    {190, "Period", ""},
    {191, "Slash", ""},
    {192, "Backquote", ""},
    {219, "BracketLeft", ""},
    {220, "Backslash", ""},
    {221, "BracketRight", ""},
    {222, "Quote", ""},
    {226, "IntlBackslash", ""},
}};

// Null when the number has no row, as for letters, digits and F keys; otherwise the pointer is
// into the constant table and stays valid.
const NamedKey* findNamedKey(int legacy) {
    for (const NamedKey& named : kNamedKeys)
        if (named.legacy == legacy)
            return &named;
    return nullptr;
}

QString sided(const char* base, bool right) {
    return QLatin1String(base) + (right ? QLatin1String("Right") : QLatin1String("Left"));
}

} // namespace

// Only these platforms get XKB handling, as scan codes elsewhere are numbered differently: on
// Windows 30 is the A key, while the XKB table reads 30 as U. The prefix test also takes in names
// such as "wayland-egl".
NativeKeys nativeKeysOfPlatform(const QString& platformName) {
    return platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland"))
               ? NativeKeys::Xkb
               : NativeKeys::None;
}

// Tests the number ranges and modifiers first and the word table last. Letters, digits and keypad
// digits keep an empty logical name. A number that fits no branch, such as 47, still gives a key,
// with both names empty.
HostKey hostKeyFromLegacy(int legacyCode, bool rightSide) {
    HostKey key{legacyCode, {}, {}};
    if (legacyCode >= 'A' && legacyCode <= 'Z') {
        key.physicalName = QStringLiteral("Key") + QChar(legacyCode);
    } else if (legacyCode >= '0' && legacyCode <= '9') {
        key.physicalName = QStringLiteral("Digit") + QChar(legacyCode);
    } else if (legacyCode >= kLegacyKeypad0 && legacyCode < kLegacyKeypad0 + 10) {
        key.physicalName = QStringLiteral("Numpad%1").arg(legacyCode - kLegacyKeypad0);
    } else if (legacyCode >= kLegacyF1 && legacyCode < kLegacyF1 + kFunctionKeys) {
        key.physicalName = QStringLiteral("F%1").arg(legacyCode - kLegacyF1 + 1);
        key.logicalName = key.physicalName;
    } else if (legacyCode == kLegacyShift) {
        key = {legacyCode, sided("Shift", rightSide), QStringLiteral("Shift")};
    } else if (legacyCode == kLegacyControl) {
        key = {legacyCode, sided("Control", rightSide), QStringLiteral("Control")};
    } else if (legacyCode == kLegacyAlt) {
        key = {legacyCode, sided("Alt", rightSide), QStringLiteral("Alt")};
    } else if (legacyCode == kLegacyMetaLeft || legacyCode == kLegacyMetaRight) {
        // The two Meta keys have numbers of their own, so the number decides the side and
        // rightSide is ignored.
        key = {legacyCode, sided("Meta", legacyCode == kLegacyMetaRight), QStringLiteral("Meta")};
    } else if (const NamedKey* named = findNamedKey(legacyCode)) {
        key.physicalName = QLatin1String(named->physical);
        key.logicalName = QLatin1String(named->logical);
    }
    return key;
}

std::optional<HostKey> hostKeyFromQt(const QtKeyInput& input) {
    std::optional<Resolved> resolved;
    if (input.native == NativeKeys::Xkb) {
        resolved = fromXkbKeyCode(input.nativeScanCode);
        // A keysym of 0 means none was supplied, as can happen with synthetic events.
        if (!resolved && input.nativeVirtualKey != 0)
            resolved = fromKeysym(input.nativeVirtualKey);
    }
    if (!resolved)
        resolved = fromQtKey(input.key, input.modifiers);
    if (!resolved)
        return std::nullopt;
    return hostKeyFromLegacy(resolved->legacy, resolved->right);
}

// Gives nothing in two cases: the key is not recognised, or it is but storedKeyCodeOf has no code
// for it.
std::optional<KeyCode> keyCodeFromQt(const QtKeyInput& input) {
    const auto key = hostKeyFromQt(input);
    return key ? storedKeyCodeOf(*key) : std::nullopt;
}

} // namespace vantrel::keys
