// The lighting editor's colour texts: what the HEX field keeps of an input and the colour it
// gives, the R, G, B fields' range, palette texts and the text colour on a coloured key.

#include "features/lighting/colour_text.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

struct HexCase {
    const char* typed;
    const char* shown;
    Rgb colour;
};

// Each case first cleans the typed text and then reads a colour from the cleaned text, so the two
// functions are checked in the order in which one feeds the other.
TEST(LightingColourText, TheHexFieldKeepsHexDigitsAndReadsThemInPairs) {
    // A leading # is kept but one after another character is dropped, so "x#1" becomes "1". At
    // most six digits stay. In "#12G4" the G goes, 12 forms the first pair, the lone 4 reads as
    // 0x04 and the absent blue is 0.
    const std::vector<HexCase> cases = {
        {"#12G4", "#124", {0x12, 0x04, 0}},
        {"12G4", "124", {0x12, 0x04, 0}},
        {"#ff00aa99", "#ff00aa", {0xff, 0, 0xaa}},
        {"#", "#", {0, 0, 0}},
        {"x#1", "1", {1, 0, 0}},
        {"#AbCdEf", "#AbCdEf", {0xab, 0xcd, 0xef}},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString shown = cleanHexInput(QString::fromLatin1(c.typed));
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(colourOfHexInput(shown), c.colour);
    }
}

TEST(LightingColourText, ChannelsAreRoundedAndHeldTo0To255) {
    EXPECT_EQ(clampChannel(300), 255);
    EXPECT_EQ(clampChannel(-4), 0);
    EXPECT_EQ(clampChannel(12.6), 13);
    // Converting a double beyond the range of int is undefined in C++, so the limit has to apply
    // before the conversion.
    EXPECT_EQ(clampChannel(1e300), 255);
    EXPECT_TRUE(hexFieldText({clampChannel(300), 0, 0}).startsWith(QStringLiteral("#FF")));
    EXPECT_EQ(hexFieldText({0x12, 0xab, 0}), QStringLiteral("#12AB00"));
}

TEST(LightingColourText, PickedColoursBecomeSixDigitPaletteTexts) {
    EXPECT_EQ(normalisedPaletteText(QStringLiteral("#abc")), QStringLiteral("#aabbcc"));
    EXPECT_EQ(normalisedPaletteText(QStringLiteral("12AB34")), QStringLiteral("#12ab34"));
    // Unlike the HEX field, this does not drop the bad digit and carry on; the whole text is
    // refused.
    EXPECT_EQ(normalisedPaletteText(QStringLiteral("#12G4")), std::nullopt);
    EXPECT_EQ(normalisedPaletteText(QStringLiteral("#1234")), std::nullopt);
    EXPECT_EQ(paletteColourOf(QStringLiteral("#123456")), (PaletteColor{0x12, 0x34, 0x56, 0}));
    // The three-digit form is refused here, so it has to go through normalisedPaletteText first.
    EXPECT_EQ(paletteColourOf(QStringLiteral("#fff")), std::nullopt);
    EXPECT_EQ(paletteText(0x12, 0x34, 0x56), QStringLiteral("#123456"));
}

TEST(LightingColourText, KeyTextIsBlackOnLightColoursAndWhiteOnDarkOnes) {
    EXPECT_EQ(textColourOn(255, 255, 255), QStringLiteral("#000000"));
    EXPECT_EQ(textColourOn(0, 0, 255), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(textColourOn(0, 219, 0), QStringLiteral("#000000"));     // 128.55
    // 219 of green alone gives 219 × 0.587 = 128.55 and black text; a brightness of exactly 128
    // still gets white, so the limit itself counts as dark.
    EXPECT_EQ(textColourOn(128, 128, 128), QStringLiteral("#FFFFFF")); // exactly 128
}

} // namespace
