#pragma once

// Colours as the lighting editor types and shows them: the HEX field's cleaning, the R, G, B
// fields' clamping, palette texts ("#rrggbb") and the text colour that stays readable on a
// coloured key.

#include "protocol/lighting_records.h"

#include <QString>

#include <optional>

namespace vantrel {

// A colour of the editor: the painting colour, a palette entry.
struct Rgb {
    int R = 255;
    int G = 255;
    int B = 255;

    bool operator==(const Rgb&) const = default;
};

// The HEX field's text after an input: the leading # kept if there was one, every character
// that is not a hexadecimal digit dropped, at most six digits ("#12G4" → "#124").
QString cleanHexInput(const QString& typed);
// The colour of a cleaned HEX text: digits 1–2, 3–4 and 5–6 (without the #) as red, green and
// blue; an empty slice counts as 0 and a one-digit slice by itself ("#124" → 0x12, 0x04, 0).
Rgb colourOfHexInput(const QString& cleaned);
// One value of the R, G, B fields, rounded and held to 0–255.
int clampChannel(double value);
// "#" and two upper-case hexadecimal digits per channel ("#FF0012").
QString hexFieldText(const Rgb& colour);

// A palette text "#rrggbb" (lower case) of a colour.
QString paletteText(int R, int G, int B);
// A picked colour as a palette text: # added when missing, a three-digit form with each digit
// doubled; none when it is not three or six hexadecimal digits.
std::optional<QString> normalisedPaletteText(const QString& picked);
// The palette entry of a text "#rrggbb"; none for any other form.
std::optional<PaletteColor> paletteColourOf(const QString& text);

// The text colour on a key of this colour: black on light colours, white on dark ones.
QString textColourOn(int R, int G, int B);

} // namespace vantrel
