/*
 * Pins what the user sees for a key code: the face of a key cap, list and editor labels, tooltips
 * and chip pictures. The functions differ mainly in what they fall back to when a code has no
 * glyph, message or name, so the same codes recur across the tests. Translations come in through a
 * MessageLookup, which lets a small fixed table stand in for a language.
 */
#include "features/keys/key_presentation.h"

#include <QHash>
#include <gtest/gtest.h>

namespace vantrel::keys {
namespace {

// A message catalogue holding a few English tooltips.
MessageLookup englishTooltips() {
    // Static, so the returned lambda can use it without a capture after this function has ended.
    static const QHash<QString, QString> texts{
        {"keyTip_61955", "Calibrate Magnetic Axis (Hold to activate)"},
        {"keyTip_21000", "D-Pad Right"},
        {"keyTip_8586", "Mail"},
    };
    // A missing key must give nullopt rather than an empty text, because that is what sends
    // keyTooltip on to the description.
    return [](const QString& key) -> std::optional<QString> {
        const auto it = texts.find(key);
        return it == texts.end() ? std::nullopt : std::optional<QString>(*it);
    };
}

TEST(KeyPresentation, KeyCapFaces) {
    // Any combination shares the one "combine" glyph, kinds drawn as text show their label, and a
    // missing or unnamed code leaves the cap blank.
    const std::pair<std::optional<KeyCode>, KeyFace> cases[] = {
        {std::nullopt, {}},
        {0x1504, KeyFace::glyph("combine")},
        {8586, KeyFace::glyph("mail")},
        {21000, KeyFace::glyph("dpad-right")},
        {62240, KeyFace::glyph("deco2-mode")},
        {4, KeyFace::label("A")},
        {62466, KeyFace::label("24G")},
        {62720, KeyFace::label("M0")},
        {61956, {}}, // unnamed control code: blank
        {300, {}},
    };
    for (const auto& [code, face] : cases)
        EXPECT_EQ(keyCapFace(code), face) << code.value_or(-1);
}

TEST(KeyPresentation, ListAndEditorLabels) {
    EXPECT_EQ(keyListLabel(41), "Esc");
    // Lists and the editor show the number of an unnamed code, where a key cap stays blank.
    EXPECT_EQ(keyListLabel(61956), "61956");
    EXPECT_EQ(editorFace(0x1329), KeyFace::glyph("combine"));
    EXPECT_EQ(editorFace(16640), KeyFace::glyph("m-left"));
    EXPECT_EQ(editorFace(62471), KeyFace::label("Bat")); // tri-mode is drawn as text
    EXPECT_EQ(editorFace(300), KeyFace::label("300"));
}

TEST(KeyPresentation, TooltipPrecedence) {
    const MessageLookup messages = englishTooltips();
    // Catalogue message first, even where a description exists.
    EXPECT_EQ(keyTooltip(61955, messages), "Calibrate Magnetic Axis (Hold to activate)");
    // A null lookup is accepted and acts like a catalogue without messages.
    EXPECT_EQ(keyTooltip(61955, nullptr), "校准磁轴（长按生效）");
    // No message: the description in every language, else the label.
    EXPECT_EQ(keyTooltip(62240, messages), "装饰灯2-灯效模式切换");
    EXPECT_EQ(keyTooltip(6152, messages), "Windows文件浏览器");
    // M0 has neither a message nor a description, so its label is the last resort.
    EXPECT_EQ(keyTooltip(62720, messages), "M0");
    EXPECT_EQ(keyTooltip(21000, messages), "D-Pad Right");
    EXPECT_EQ(keyTooltip(61956, messages), QString());
    EXPECT_EQ(tooltipMessageKey(8586), "keyTip_8586");
}

TEST(KeyPresentation, KeyCapAndEditorTooltips) {
    const MessageLookup messages = englishTooltips();
    EXPECT_EQ(keyCapTooltip(0x1504, messages), "Alt+Ctrl+A");
    EXPECT_EQ(keyCapTooltip(8586, messages), "Mail");
    EXPECT_EQ(keyCapTooltip(4, messages), QString());
    // This function takes no lookup, so its texts do not change with the language: combination
    // text, then description or English tooltip.
    EXPECT_EQ(editorGlyphTooltip(0x1807), "Win+D");
    EXPECT_EQ(editorGlyphTooltip(62256), "装饰灯3-灯效模式切换");
    EXPECT_EQ(editorGlyphTooltip(8418), "Mute");
    EXPECT_EQ(editorGlyphTooltip(21264), QString()); // gamepad glyphs have none here
    EXPECT_EQ(gamepadButtonTooltip(21264), "A");
    EXPECT_EQ(gamepadButtonGlyph(49153), "GP_1");
    // A gamepad code without its own glyph gets the placeholder name.
    EXPECT_EQ(gamepadButtonGlyph(0xC003), "default");
}

TEST(KeyPresentation, ChipPicturesCoverFiftyFiveCodes) {
    int count = 0;
    // KeyCode has to be wider than 16 bits: at 0xFFFF a 16-bit counter would wrap to 0 and the
    // loop would not end.
    for (KeyCode code = 0; code <= 0xFFFF; ++code)
        count += hasChipPicture(code) ? 1 : 0;
    EXPECT_EQ(count, 55);
    EXPECT_TRUE(hasChipPicture(62232));
    EXPECT_FALSE(hasChipPicture(62240));
}

} // namespace
} // namespace vantrel::keys
