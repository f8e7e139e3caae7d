/*
 * Pins the translation of a host key press into a keyboard key code, which runs in two stages.
 * hostKeyFromQt reduces a Qt event to a legacy number plus a physical name, and table lookups turn
 * that pair into a code. The HostKeyTables tests feed the lookups by hand, while the QtHostKey
 * tests drive both stages from event data. The tests share no state, so they can run in any order.
 */
#include "features/keys/host_key.h"
#include "features/keys/qt_host_key.h"

#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

namespace vantrel::keys {
namespace {

TEST(HostKeyTables, LegacyAndNameTables) {
    EXPECT_EQ(legacyKeyTable().size(), 124u);
    // Samples sit where the numbering jumps. Letters run in step (65 → 4, 90 → 29), but digit 0
    // comes after 9 (49 → 30, 48 → 39), and F13 starts a new block (123 → 69, 124 → 104). The
    // numbers 16 to 18 mean the left modifiers; the right ones have their own entries from 500 to
    // 503.
    const std::pair<int, std::optional<KeyCode>> legacy[] = {
        {65, 4},          {90, 29},   {48, 39},
        {49, 30},         {96, 98},   {97, 89},
        {105, 97},        {112, 58},  {123, 69},
        {124, 104},       {135, 115}, {13, 40},
        {16, 225},        {17, 224},  {18, 226},
        {500, 229},       {501, 228}, {502, 230},
        {503, 231},       {222, 52},  {226, std::nullopt},
        {0, std::nullopt}};
    for (const auto& [number, code] : legacy)
        EXPECT_EQ(keyCodeOfLegacyCode(number), code) << number;

    EXPECT_EQ(keyNameTable().size(), 35u);
    EXPECT_EQ(keyCodeOfKeyName("ContextMenu"), 101);
    EXPECT_EQ(keyCodeOfKeyName("F12"), 69);
    // The legacy table does know F13 (124 → 104), so a key missing here can still get its code
    // through its number.
    EXPECT_EQ(keyCodeOfKeyName("F13"), std::nullopt);
}

TEST(HostKeyTables, RightModifiersAndWinKeys) {
    // Both Shift keys share number 16, so the physical name has to pick the side; without one, the
    // left key is taken. The rows with number 0 show that a name is enough by itself, and the last
    // row that number 92 is.
    const std::pair<HostKey, std::optional<KeyCode>> cases[] = {
        {{16, "ShiftRight", "Shift"}, 229},
        {{16, "ShiftLeft", "Shift"}, 225},
        {{17, "ControlRight", "Control"}, 228},
        {{18, "AltRight", "Alt"}, 230},
        {{18, "", "Alt"}, 226},
        {{91, "MetaLeft", "Meta"}, 227},
        {{0, "MetaRight", ""}, 231},
        {{0, "", "Meta"}, 227},
        {{92, "", ""}, 231},
    };
    for (const auto& [key, code] : cases)
        EXPECT_EQ(storedKeyCodeOf(key), code) << key.physicalName.toStdString();
    // A right-hand modifier is moved to the 500 block before the legacy lookup: 17 with
    // ControlRight becomes 501, which the table maps to 228. The left key keeps 17 and ends at
    // 224.
    EXPECT_EQ(legacyLookupCode({17, "ControlRight", "Control"}), 501);
    EXPECT_EQ(legacyLookupCode({17, "ControlLeft", "Control"}), 17);
}

TEST(HostKeyTables, TypedLabelsPreferThePhysicalName) {
    EXPECT_EQ(typedKeyCodeOf({16, "ShiftRight", "Shift"}), 229);
    EXPECT_EQ(typedKeyCodeOf({16, "", "Shift"}), 225);
    EXPECT_EQ(typedKeyCodeOf(hostKeyFromLegacy(32)), 44);
    // The legacy table maps 65 to 4, yet a bare 65 has no typed code, so the two lookups are not
    // interchangeable.
    EXPECT_EQ(typedKeyCodeOf(hostKeyFromLegacy(65)), std::nullopt);
}

// One key event with the expected result of both stages: legacy and physical for hostKeyFromQt,
// code for keyCodeFromQt.
struct QtRow {
    const char* what;
    QtKeyInput input;
    int legacy;
    const char* physical;
    std::optional<KeyCode> code;
};

// Qt reports a keypad digit with the same key value as the number row, so this flag is what makes
// Key_5 come out as Numpad5.
constexpr int kKeypad = Qt::KeypadModifier;

TEST(QtHostKey, MapsKeyEvents) {
    const auto xkb = NativeKeys::Xkb;
    const auto none = NativeKeys::None;
    // The input fields are Qt's key, the native keysym, the native key code, the modifiers and how
    // to read the native numbers. Keypad 7 arrives as Home when Num Lock is off, yet its key code
    // 79 still gives 103. Keypad Enter shares 13 and 40 with the main Enter key.
    const QtRow rows[] = {
        // XKB key codes decide on X11/Wayland, whatever the keysym says (here a Czech layout).
        {"A by key code", {Qt::Key_A, 0x61, 38, 0, xkb}, 65, "KeyA", 4},
        {"digit 2 on a Czech layout", {0, 0x1ec, 11, 0, xkb}, 50, "Digit2", 31},
        {"F1 by key code", {Qt::Key_F1, 0xffbe, 67, 0, xkb}, 112, "F1", 58},
        {"F13 by key code", {Qt::Key_F13, 0xffca, 191, 0, xkb}, 124, "F13", 104},
        {"right Ctrl by key code", {Qt::Key_Control, 0xffe4, 105, 0, xkb}, 17, "ControlRight", 228},
        {"right Shift by key code", {Qt::Key_Shift, 0xffe2, 62, 0, xkb}, 16, "ShiftRight", 229},
        {"AltGr by key code", {Qt::Key_AltGr, 0xfe03, 108, 0, xkb}, 18, "AltRight", 230},
        {"left Alt by key code", {Qt::Key_Alt, 0xffe9, 64, 0, xkb}, 18, "AltLeft", 226},
        {"right Super", {Qt::Key_Meta, 0xffec, 134, 0, xkb}, 92, "MetaRight", 231},
        {"keypad 7 with Num Lock off",
         {Qt::Key_Home, 0xff95, 79, kKeypad, xkb},
         103,
         "Numpad7",
         95},
        {"keypad Enter", {Qt::Key_Enter, 0xff8d, 104, kKeypad, xkb}, 13, "Enter", 40},
        {"keypad slash", {Qt::Key_Slash, 0xffaf, 106, kKeypad, xkb}, 111, "NumpadDivide", 84},
        // Unknown key code: the keysym.
        {"right Ctrl by keysym", {Qt::Key_Control, 0xffe4, 0, 0, xkb}, 17, "ControlRight", 228},
        {"exclam by keysym", {Qt::Key_Exclam, 0x21, 0, 0, xkb}, 49, "Digit1", 30},
        {"F24 by keysym", {0, 0xffd5, 0, 0, xkb}, 135, "F24", 115},
        {"keypad 0 by keysym", {0, 0xffb0, 0, 0, xkb}, 96, "Numpad0", 98},
        // No native numbers: Qt's key.
        {"Qt letter", {Qt::Key_Z, 0, 0, 0, none}, 90, "KeyZ", 29},
        {"Qt digit", {Qt::Key_0, 0, 0, 0, none}, 48, "Digit0", 39},
        {"Qt keypad digit", {Qt::Key_5, 0, 0, kKeypad, none}, 101, "Numpad5", 93},
        {"Qt keypad plus", {Qt::Key_Plus, 0, 0, kKeypad, none}, 107, "NumpadAdd", 87},
        {"Qt F12", {Qt::Key_F12, 0, 0, 0, none}, 123, "F12", 69},
        {"Qt Escape", {Qt::Key_Escape, 0, 0, 0, none}, 27, "Escape", 41},
        {"Qt semicolon", {Qt::Key_Semicolon, 0, 0, 0, none}, 186, "Semicolon", 51},
        {"Qt Shift is the left one", {Qt::Key_Shift, 0, 0, 0, none}, 16, "ShiftLeft", 225},
        {"Qt AltGr", {Qt::Key_AltGr, 0, 0, 0, none}, 18, "AltRight", 230},
        {"Qt Meta", {Qt::Key_Meta, 0, 0, 0, none}, 91, "MetaLeft", 227},
        // Native numbers are ignored when the platform's meaning is unknown.
        {"keysym ignored", {Qt::Key_P, 0xffbe, 33, 0, none}, 80, "KeyP", 19},
    };
    for (const QtRow& row : rows) {
        SCOPED_TRACE(row.what);
        const auto key = hostKeyFromQt(row.input);
        // Must be an ASSERT, because the next checks dereference key.
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->legacyCode, row.legacy);
        EXPECT_EQ(key->physicalName, QString::fromLatin1(row.physical));
        EXPECT_EQ(keyCodeFromQt(row.input), row.code);
    }
    // A key without a mapping gives an empty optional, not a HostKey filled with zeros.
    EXPECT_FALSE(hostKeyFromQt({Qt::Key_VolumeUp, 0, 0, 0, none}).has_value());
    // The ISO key next to left Shift has no code in the macro editor's table.
    EXPECT_EQ(keyCodeFromQt({Qt::Key_Less, 0x3c, 94, 0, xkb}), std::nullopt);
}

TEST(QtHostKey, PlatformNames) {
    EXPECT_EQ(nativeKeysOfPlatform("xcb"), NativeKeys::Xkb);
    // A suffixed Wayland platform name has to be recognised too; otherwise its events would fall
    // back to Qt's layout-dependent key.
    EXPECT_EQ(nativeKeysOfPlatform("wayland-egl"), NativeKeys::Xkb);
    EXPECT_EQ(nativeKeysOfPlatform("offscreen"), NativeKeys::None);
}

} // namespace
} // namespace vantrel::keys
