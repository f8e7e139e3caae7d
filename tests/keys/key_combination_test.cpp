/*
 * Pins the packing of modifiers and a key into one code: 0x1000 marks a combination, the next four
 * bits hold the modifiers and the low byte holds the key. Codes are checked in both directions and
 * against their readable text, which parseKeyCode must accept again.
 */
#include "features/keys/key_catalogue.h"
#include "features/keys/key_combination.h"

#include <gtest/gtest.h>

namespace vantrel::keys {
namespace {

TEST(KeyCombination, RangeBoundsAreExclusive) {
    EXPECT_FALSE(isCombination(4096));
    // 4097 has no modifier bit set and still counts, so the range alone decides.
    EXPECT_TRUE(isCombination(4097));
    EXPECT_TRUE(isCombination(8191));
    EXPECT_FALSE(isCombination(8192));
    EXPECT_FALSE(decodeCombination(4096).has_value());
    EXPECT_FALSE(decodeCombination(8303).has_value());
}

struct Row {
    int mask;
    KeyCode key;
    KeyCode code;
    QStringList modifiers;
    const char* text;
};

TEST(KeyCombination, EncodesDecodesAndReads) {
    // The last row sets all four modifiers: 8 + 4 + 2 + 1 = 0xF, and key 46 is 0x2E, giving
    // 0x1F2E. Names come out as Win, Alt, Shift, Ctrl, whatever order the mask was written in.
    const Row rows[] = {
        {kModCtrl | kModAlt, 4, 0x1504, {"Alt", "Ctrl"}, "Alt+Ctrl+A"},
        {kModCtrl | kModShift, 41, 0x1329, {"Shift", "Ctrl"}, "Shift+Ctrl+Esc"},
        {kModWin, 7, 0x1807, {"Win"}, "Win+D"},
        {kModCtrl, 82, 0x1152, {"Ctrl"}, "Ctrl+↑"},
        {kModCtrl, 0xFF, 0x11FF, {"Ctrl"}, "Ctrl+键255"},
        {kModWin | kModAlt | kModShift | kModCtrl,
         46,
         0x1F2E,
         {"Win", "Alt", "Shift", "Ctrl"},
         "Win+Alt+Shift+Ctrl+= +"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(encodeCombination(row.mask, row.key), row.code);
        const auto decoded = decodeCombination(row.code);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, (Combination{row.mask, row.modifiers, row.key, row.code}));
        EXPECT_EQ(combinationText(row.code), QString::fromUtf8(row.text));
        EXPECT_EQ(parseKeyCode(QString::fromUtf8(row.text)), row.code);
    }
    // A code outside the range has no combination text, even if it is a named key.
    EXPECT_EQ(combinationText(8586), QString());
}

TEST(KeyCombination, SystemCodesAreReadyMadeCombinations) {
    for (KeyCode code : kindList("system")) {
        EXPECT_TRUE(isCombination(code)) << code;
        const auto decoded = decodeCombination(code);
        // Encoding the decoded parts must restore the code, so decoding may not lose a bit.
        EXPECT_EQ(encodeCombination(decoded->modifierMask, decoded->combineKey), code);
    }
}

} // namespace
} // namespace vantrel::keys
