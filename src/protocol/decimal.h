#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace vantrel {

// An exact decimal number: a signed 128-bit mantissa and a count of decimal places (up to 38
// significant digits). Conversions between device integers and user units go through it so that
// 0.3 mm is exactly 300 micrometres. Results that do not fit throw Error instead of wrapping.
class Decimal {
public:
    // The largest number of decimal places a value can hold, and the most `digits` accepted.
    static constexpr int kMaxScale = 38;

    Decimal() = default;

    static Decimal fromInt(long long value);
    // Takes the shortest decimal text that reads back as `value`, so 0.3 is exactly 3/10.
    // NaN and infinities throw Error.
    static Decimal fromDouble(double value);
    // Plain decimal text with an optional sign: "1.2345", "-0.5", "300". Anything else throws.
    static Decimal parse(std::string_view text);

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator-() const;

    // The exact product rounded half-up to `digits` places; unlike operator* it only fails when
    // the rounded result does not fit.
    Decimal multiply(const Decimal& by, int digits) const;
    // The quotient rounded half-up (a tie goes away from zero) to `digits` places. Division by
    // zero throws Error.
    Decimal divide(const Decimal& by, int digits) const;
    // Half-up (away from zero on a tie) to `digits` places.
    Decimal rounded(int digits) const;
    // Drops the places after `digits` (toward zero).
    Decimal truncated(int digits) const;

    double toDouble() const;
    // The integer part (toward zero); throws Error when it does not fit.
    long long toInt() const;
    // Shortest text without trailing zeros: "1.2", "300", "-0.333".
    std::string toString() const;

    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }

    std::strong_ordering operator<=>(const Decimal& other) const;
    // Values are kept without trailing zeros, so equal numbers have equal parts.
    bool operator==(const Decimal& other) const = default;

private:
    __extension__ typedef __int128 Mantissa;

    Decimal(Mantissa mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}

    friend struct DecimalMath;

    // The value is m_mantissa / 10^m_scale with 0 <= m_scale <= kMaxScale and no trailing zero
    // digit in the mantissa while m_scale > 0.
    Mantissa m_mantissa = 0;
    int m_scale = 0;
};

// op is "add", "subtract", "multiply" or "divide"; yields the exact result rounded half-up to
// `digits` decimal places. Any other op throws Error with failure::kUnsupportedOperation.
Decimal decimalOp(std::string_view op, const Decimal& a, const Decimal& b, int digits = 3);
double decimalOp(std::string_view op, double a, double b, int digits = 3);

} // namespace vantrel
