/*
 * Turns colour texts into channel numbers and back for the lighting editor. Typed HEX text is
 * treated leniently: hexDigitsOf drops what does not fit and sliceValue reads the pairs that are
 * left. Palette texts are treated strictly: the same filter serves as a test there, and a text it
 * would shorten is rejected. The functions share no state.
 */
#include "features/lighting/colour_text.h"

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

constexpr int kHexDigits = 6;

// mid() past the end yields a shorter or empty string, so callers need not check the length first.
int sliceValue(const QString& digits, int from) {
    const QString slice = digits.mid(from, 2);
    return slice.isEmpty() ? 0 : slice.toInt(nullptr, 16);
}

// ASCII ranges only, because QChar::isDigit() would also accept digits of other scripts.
bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

QString hexDigitsOf(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (isHexDigit(c))
            digits += c;
    return digits;
}

} // namespace

QString cleanHexInput(const QString& typed) {
    const bool hash = typed.startsWith(QLatin1Char('#'));
    // The cut comes after the filter, so dropped characters use up none of the six places:
    // "#1x2x3x4x5x6" gives "#123456".
    const QString digits = hexDigitsOf(typed).left(kHexDigits);
    return hash ? QLatin1Char('#') + digits : digits;
}

Rgb colourOfHexInput(const QString& cleaned) {
    const QString digits = hexDigitsOf(cleaned).left(kHexDigits);
    return {sliceValue(digits, 0), sliceValue(digits, 2), sliceValue(digits, 4)};
}

int clampChannel(double value) {
    // NaN would pass through std::clamp and has no defined result in lround. Infinity ends here
    // too, so it gives 0 and not 255.
    if (!std::isfinite(value))
        return 0;
    // The inner clamp keeps the value small enough for the conversion to int, the outer one sets
    // the real range: 300 becomes 256 and then 255, 254.6 rounds to 255.
    return std::clamp(int(std::lround(std::clamp(value, -1.0, 256.0))), 0, 255);
}

// The width of 2 is only a minimum, so channels must already lie in 0–255; 256 would give three
// digits.
QString hexFieldText(const Rgb& colour) {
    return QStringLiteral("#%1%2%3")
        .arg(colour.R, 2, 16, QLatin1Char('0'))
        .arg(colour.G, 2, 16, QLatin1Char('0'))
        .arg(colour.B, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString paletteText(int R, int G, int B) {
    return QStringLiteral("#%1%2%3")
        .arg(R, 2, 16, QLatin1Char('0'))
        .arg(G, 2, 16, QLatin1Char('0'))
        .arg(B, 2, 16, QLatin1Char('0'));
}

std::optional<QString> normalisedPaletteText(const QString& picked) {
    QString digits = picked.startsWith(QLatin1Char('#')) ? picked.mid(1) : picked;
    // An empty text passes this comparison and is rejected by the length check below.
    if (hexDigitsOf(digits) != digits)
        return std::nullopt;
    // "f80" becomes "ff8800".
    if (digits.size() == 3)
        digits = QString(2, digits[0]) + QString(2, digits[1]) + QString(2, digits[2]);
    if (digits.size() != kHexDigits)
        return std::nullopt;
    return QLatin1Char('#') + digits.toLower();
}

std::optional<PaletteColor> paletteColourOf(const QString& text) {
    // With seven characters, a leading # and six digits after it, colourOfHexInput has nothing
    // left to drop or fill in.
    if (text.size() != kHexDigits + 1 || !text.startsWith(QLatin1Char('#')) ||
        hexDigitsOf(text.mid(1)).size() != kHexDigits)
        return std::nullopt;
    const Rgb colour = colourOfHexInput(text);
    return PaletteColor{colour.R, colour.G, colour.B, 0};
}

QString textColourOn(int R, int G, int B) {
    // The weights add up to 1000, so brightness stays on the 0–255 scale: pure green gives about
    // 150 and black text, pure red about 76 and white text.
    const double brightness = (299.0 * R + 587.0 * G + 114.0 * B) / 1000.0;
    return brightness > 128 ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF");
}

} // namespace vantrel
