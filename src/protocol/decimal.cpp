/*
 * Does exact decimal arithmetic on 128-bit mantissas, using 256-bit intermediates so that rounding
 * happens once, at the end. Operands are unpacked into sign, magnitude and scale, combined there,
 * and packed again by one function that strips trailing zeros and checks the range. Equality
 * compares the parts directly, so arithmetic results and parsed text have to pass through that
 * packing step. Failures are thrown as BadInput errors.
 */
#include "protocol/decimal.h"

#include "protocol/error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace vantrel {

namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr const char* kOutOfRange = "decimal out of range";
constexpr const char* kDivisionByZero = "decimal division by zero";
constexpr const char* kBadPlaces = "decimal places out of range";
constexpr const char* kNotANumber = "not a decimal number: ";

// This is 2^127 - 1, the largest signed mantissa. Applying it to both signs keeps -2^127 out, so
// negating a mantissa cannot overflow.
constexpr UInt128 kMantissaMax = ~UInt128{0} >> 1;

// Entry i is 10^i, up to 10^38. The multiplication after the last entry exceeds 128 bits and
// wraps, but that product is never stored.
constexpr std::array<UInt128, Decimal::kMaxScale + 1> makePowersOfTen() {
    std::array<UInt128, Decimal::kMaxScale + 1> powers{};
    UInt128 power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}
constexpr auto kPowerOfTen = makePowersOfTen();

// An unsigned 256-bit integer: wide enough for the exact product of two mantissas and for a
// mantissa shifted by up to 38 places, so intermediate results never wrap.
struct U256 {
    // The value is hi * 2^128 + lo.
    UInt128 hi = 0;
    UInt128 lo = 0;
};

bool operator<(const U256& a, const U256& b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

U256 add(const U256& a, const U256& b) {
    U256 sum{a.hi + b.hi, a.lo + b.lo};
    // An unsigned sum smaller than one of its operands has wrapped, which means a carry into the
    // high word.
    if (sum.lo < a.lo)
        ++sum.hi;
    // The second half catches a b.hi of all ones plus a carry: the high word comes back to a.hi
    // while the low word has shrunk.
    if (sum.hi < a.hi || (sum.hi == a.hi && sum.lo < a.lo))
        throw Error(ErrorKind::BadInput, kOutOfRange);
    return sum;
}

// a - b with a >= b.
U256 subtract(const U256& a, const U256& b) {
    U256 difference{a.hi - b.hi, a.lo - b.lo};
    if (a.lo < b.lo)
        --difference.hi;
    return difference;
}

// Full 128 by 128 bit product built from 64-bit halves. `middle` adds three values below 2^64, so
// it cannot wrap, and its upper half is the carry into the high word.
U256 multiply(UInt128 a, UInt128 b) {
    constexpr UInt128 kLowMask = ~std::uint64_t{0};
    const UInt128 a0 = a & kLowMask, a1 = a >> 64, b0 = b & kLowMask, b1 = b >> 64;
    const UInt128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const UInt128 middle = (p00 >> 64) + (p01 & kLowMask) + (p10 & kLowMask);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (p00 & kLowMask) | (middle << 64)};
}

// Only a.lo * b may spill into the high word. a.hi * b already counts in units of 2^128, so any
// overflow there means the product exceeds 256 bits.
U256 multiply(const U256& a, UInt128 b) {
    U256 product = multiply(a.lo, b);
    UInt128 high = 0;
    if (__builtin_mul_overflow(a.hi, b, &high) || __builtin_add_overflow(product.hi, high, &high))
        throw Error(ErrorKind::BadInput, kOutOfRange);
    product.hi = high;
    return product;
}

struct Division {
    U256 quotient;
    UInt128 remainder = 0;
};

Division divide(const U256& a, UInt128 divisor) {
    if (a.hi == 0)
        return {{0, a.lo / divisor}, a.lo % divisor};
    // Shift-and-subtract long division; divisors stay below 2^127, so the doubled remainder
    // needs at most one carry bit.
    Division result;
    for (int bit = 255; bit >= 0; --bit) {
        const UInt128 word = bit >= 128 ? a.hi : a.lo;
        const bool carry = (result.remainder >> 127) != 0;
        result.remainder = (result.remainder << 1) | ((word >> (bit % 128)) & 1);
        // The remainder was below the divisor before doubling, so one subtraction is enough for
        // each bit. When the carry is set, the unsigned wrap of the subtraction absorbs the lost
        // top bit.
        if (carry || result.remainder >= divisor) {
            result.remainder -= divisor;
            (bit >= 128 ? result.quotient.hi : result.quotient.lo) |= UInt128{1} << (bit % 128);
        }
    }
    return result;
}

// Multiplies by 10^places in steps the table can serve: 50 places become 10^38 and then 10^12.
// Zero or negative counts leave the value as it is, and a product beyond 256 bits throws.
U256 shiftLeft(U256 value, int places) {
    for (; places > 0; places -= Decimal::kMaxScale)
        value = multiply(value, kPowerOfTen[std::min(places, Decimal::kMaxScale)]);
    return value;
}

// Floor division by 10^places, in steps whose divisors fit in 128 bits
// (floor(floor(x / m) / n) = floor(x / (m n))).
U256 shiftRight(U256 value, int places) {
    for (; places > 0; places -= Decimal::kMaxScale)
        value = divide(value, kPowerOfTen[std::min(places, Decimal::kMaxScale)]).quotient;
    return value;
}

void checkPlaces(int digits) {
    if (digits < 0 || digits > Decimal::kMaxScale)
        throw Error(ErrorKind::BadInput, kBadPlaces);
}

} // namespace

// Exact intermediate results (sign, magnitude, scale) and their conversion back to Decimal.
struct DecimalMath {
    // Not normalised: the magnitude may have trailing zeros, zero may carry a sign, and a
    // product's scale can reach 76. Only make() restores the rules of Decimal.
    struct Exact {
        bool negative = false;
        U256 magnitude;
        int scale = 0;
    };

    static Exact exact(const Decimal& d) {
        const bool negative = d.m_mantissa < 0;
        // Converting to unsigned before negating avoids signed overflow; -5 becomes 2^128 - 5,
        // whose negation is 5.
        const UInt128 magnitude =
            negative ? -static_cast<UInt128>(d.m_mantissa) : static_cast<UInt128>(d.m_mantissa);
        return {negative, {0, magnitude}, d.m_scale};
    }

    // The value itself, without trailing zeros; throws when it needs more than 38 digits.
    static Decimal make(Exact value) {
        // Stripping comes before the range check, so a value that is too wide only because of
        // trailing zeros still fits. 1200 at scale 2 becomes 12 at scale 0. Zero divides evenly
        // until its scale is 0, which gives it a single form.
        while (value.scale > 0) {
            const Division step = divide(value.magnitude, 10);
            if (step.remainder != 0)
                break;
            value.magnitude = step.quotient;
            --value.scale;
        }
        if (value.scale > Decimal::kMaxScale || value.magnitude.hi != 0 ||
            value.magnitude.lo > kMantissaMax)
            throw Error(ErrorKind::BadInput, kOutOfRange);
        const auto mantissa = static_cast<Decimal::Mantissa>(value.magnitude.lo);
        return Decimal(value.negative ? -mantissa : mantissa, mantissa == 0 ? 0 : value.scale);
    }

    // Works on the magnitude, which is why ties go away from zero. For -2.345 at 2 digits, 2345
    // splits into 234 and last digit 5, giving 235 and so -2.35. A value with no more places than
    // asked for is not padded.
    static Decimal round(const Exact& value, int digits, bool halfUp) {
        checkPlaces(digits);
        if (value.scale <= digits)
            return make(value);
        const int dropped = value.scale - digits;
        U256 magnitude;
        if (halfUp) {
            // One more digit than kept decides the rounding: a fraction of at least one half
            // has 5..9 there.
            const Division lastDigit = divide(shiftRight(value.magnitude, dropped - 1), 10);
            magnitude = lastDigit.quotient;
            if (lastDigit.remainder >= 5)
                magnitude = add(magnitude, U256{0, 1});
        } else {
            magnitude = shiftRight(value.magnitude, dropped);
        }
        // Rounding up can create new trailing zeros, as when 0.999 at 2 digits gives 100 at scale
        // 2; make() turns that into 1.
        return make({value.negative, magnitude, digits});
    }

    // `scale` must not be below the value's own scale: shiftLeft ignores a negative count, so the
    // magnitude would stay while its scale changed.
    static Exact aligned(Exact value, int scale) {
        value.magnitude = shiftLeft(value.magnitude, scale - value.scale);
        value.scale = scale;
        return value;
    }

    // Brings both to the larger scale, then adds magnitudes for equal signs or takes the smaller
    // from the larger. For 1.5 - 0.25 the magnitudes are 150 and 25 at scale 2, giving 125, or
    // 1.25.
    static Exact sum(const Decimal& a, const Decimal& b, bool subtractB) {
        const int scale = std::max(a.m_scale, b.m_scale);
        Exact x = aligned(exact(a), scale);
        Exact y = aligned(exact(b), scale);
        if (subtractB)
            y.negative = !y.negative;
        if (x.negative == y.negative)
            return {x.negative, add(x.magnitude, y.magnitude), scale};
        // subtract() needs its first operand to be the larger, and the result takes that operand's
        // sign.
        if (x.magnitude < y.magnitude)
            return {y.negative, subtract(y.magnitude, x.magnitude), scale};
        return {x.negative, subtract(x.magnitude, y.magnitude), scale};
    }

    static Exact product(const Decimal& a, const Decimal& b) {
        const Exact x = exact(a), y = exact(b);
        // exact() puts the whole magnitude in the low word, so the high words can be left out.
        return {x.negative != y.negative, multiply(x.magnitude.lo, y.magnitude.lo),
                x.scale + y.scale};
    }

    static Decimal quotient(const Decimal& a, const Decimal& b, int digits) {
        checkPlaces(digits);
        if (b.isZero())
            throw Error(ErrorKind::BadInput, kDivisionByZero);
        const Exact x = exact(a), y = exact(b);
        // a / b * 10^(digits + 1) = A * 10^(sb + digits + 1 - sa) / B, truncated; the extra
        // digit decides the rounding.
        const int shift = y.scale + digits + 1 - x.scale;
        // For 2 / 3 at 2 digits the shift is 3: 2000 / 3 gives 666 at scale 3, which rounds to
        // 0.67. The shift is negative when the dividend has more places than the quotient needs;
        // the digits cut off first cannot change the truncated result.
        const U256 numerator =
            shift >= 0 ? shiftLeft(x.magnitude, shift) : shiftRight(x.magnitude, -shift);
        const Exact tenfold{x.negative != y.negative, divide(numerator, y.magnitude.lo).quotient,
                            digits + 1};
        return round(tenfold, digits, true);
    }

    // Differing signs settle the order without scaling; zero counts as not negative. Otherwise
    // magnitudes are compared at a common scale.
    static std::strong_ordering compare(const Decimal& a, const Decimal& b) {
        if (a.isNegative() != b.isNegative())
            return a.isNegative() ? std::strong_ordering::less : std::strong_ordering::greater;
        const int scale = std::max(a.m_scale, b.m_scale);
        const U256 x = aligned(exact(a), scale).magnitude;
        const U256 y = aligned(exact(b), scale).magnitude;
        const auto byMagnitude = x < y   ? std::strong_ordering::less
                                 : y < x ? std::strong_ordering::greater
                                         : std::strong_ordering::equal;
        // Comparing 0 with an ordering reverses it: -2 has the larger magnitude than -1 and so is
        // the lesser.
        return a.isNegative() ? 0 <=> byMagnitude : byMagnitude;
    }

    // Expects characters already checked to be 0 to 9; an empty string gives zero. The loop stops
    // at 128 bits, and make() then applies the tighter mantissa limit.
    static Decimal fromDigits(bool negative, std::string_view digits, int scale) {
        UInt128 magnitude = 0;
        for (const char c : digits)
            if (__builtin_mul_overflow(magnitude, UInt128{10}, &magnitude) ||
                __builtin_add_overflow(magnitude, UInt128(c - '0'), &magnitude))
                throw Error(ErrorKind::BadInput, kOutOfRange);
        return make({negative, {0, magnitude}, scale});
    }

    static long long toInt(const Decimal& d) {
        // The power is cast to signed because an unsigned divisor would turn a negative mantissa
        // into a huge positive number. Signed division truncates, so -19 at scale 1 gives -1.
        const Decimal::Mantissa whole =
            d.m_mantissa / static_cast<Decimal::Mantissa>(kPowerOfTen[d.m_scale]);
        if (whole > LLONG_MAX || whole < LLONG_MIN)
            throw Error(ErrorKind::BadInput, kOutOfRange);
        return static_cast<long long>(whole);
    }

    static std::string toString(const Decimal& d) {
        UInt128 magnitude = exact(d).magnitude.lo;
        std::string digits;
        // The body runs at least once, so zero yields "0" rather than an empty string.
        do {
            digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
            magnitude /= 10;
        } while (magnitude != 0);
        const auto scale = static_cast<std::size_t>(d.m_scale);
        // Padding guarantees a digit before the point: 5 at scale 3 becomes "0005" and then
        // "0.005".
        if (digits.size() <= scale)
            digits.insert(0, scale + 1 - digits.size(), '0');
        if (scale > 0)
            digits.insert(digits.size() - scale, 1, '.');
        return d.isNegative() ? "-" + digits : digits;
    }
};

// Skips make() because trailing zeros are allowed at scale 0; 300 stays 300.
Decimal Decimal::fromInt(long long value) {
    return Decimal(static_cast<Mantissa>(value), 0);
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value))
        throw Error(ErrorKind::BadInput,
                    std::string(kNotANumber) + (std::isnan(value) ? "NaN" : "infinity"));
    // Fixed notation of the shortest round-trip digits; the longest (a subnormal) takes about
    // 330 characters.
    std::array<char, 512> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc())
        throw Error(ErrorKind::BadInput, kOutOfRange);
    // Finite doubles can still be refused here: 1e300 has too many digits and 1e-50 too many
    // places.
    return parse(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
}

Decimal Decimal::parse(std::string_view text) {
    const auto bad = [text] { return Error(ErrorKind::BadInput, kNotANumber + std::string(text)); };
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
        rest.remove_prefix(1);
    const std::size_t point = rest.find('.');
    std::string_view whole = rest.substr(0, point);
    // A second point lands in the fraction, where the digit check rejects it.
    std::string_view fraction = point == std::string_view::npos ? "" : rest.substr(point + 1);
    // "5." and ".5" pass because one side has digits; an empty text, a lone sign or a lone point
    // does not.
    if (whole.empty() && fraction.empty())
        throw bad();
    for (const std::string_view part : {whole, fraction})
        for (const char c : part)
            if (c < '0' || c > '9')
                throw bad();
    // Trailing zeros of the fraction carry no value and would only cost digits.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    // Checked after the zeros are removed, so only places that carry value count against the
    // limit.
    if (fraction.size() > static_cast<std::size_t>(kMaxScale))
        throw Error(ErrorKind::BadInput, kOutOfRange);
    return DecimalMath::fromDigits(negative, std::string(whole) + std::string(fraction),
                                   static_cast<int>(fraction.size()));
}

Decimal Decimal::operator+(const Decimal& other) const {
    return DecimalMath::make(DecimalMath::sum(*this, other, false));
}

Decimal Decimal::operator-(const Decimal& other) const {
    return DecimalMath::make(DecimalMath::sum(*this, other, true));
}

// Throws when the exact product needs more than 38 places, even if its size is modest; the
// rounding multiply() is the way around that.
Decimal Decimal::operator*(const Decimal& other) const {
    return DecimalMath::make(DecimalMath::product(*this, other));
}

Decimal Decimal::operator-() const {
    return Decimal(-m_mantissa, m_scale);
}

Decimal Decimal::multiply(const Decimal& by, int digits) const {
    return DecimalMath::round(DecimalMath::product(*this, by), digits, true);
}

Decimal Decimal::divide(const Decimal& by, int digits) const {
    return DecimalMath::quotient(*this, by, digits);
}

Decimal Decimal::rounded(int digits) const {
    return DecimalMath::round(DecimalMath::exact(*this), digits, true);
}

Decimal Decimal::truncated(int digits) const {
    return DecimalMath::round(DecimalMath::exact(*this), digits, false);
}

double Decimal::toDouble() const {
    // Reading the exact decimal text gives the correctly rounded nearest double.
    const std::string text = toString();
    double value = 0;
    // toString() writes only an optional minus, digits and at most one point, all of which
    // from_chars reads regardless of locale.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

long long Decimal::toInt() const {
    return DecimalMath::toInt(*this);
}

std::string Decimal::toString() const {
    return DecimalMath::toString(*this);
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    return DecimalMath::compare(*this, other);
}

// Sums are rounded straight from the exact form instead of through operator+, so an intermediate
// too wide for a Decimal can still succeed once rounded. A `digits` outside 0 to 38 throws for
// each supported operation.
Decimal decimalOp(std::string_view op, const Decimal& a, const Decimal& b, int digits) {
    if (op == "add")
        return DecimalMath::round(DecimalMath::sum(a, b, false), digits, true);
    if (op == "subtract")
        return DecimalMath::round(DecimalMath::sum(a, b, true), digits, true);
    if (op == "multiply")
        return a.multiply(b, digits);
    if (op == "divide")
        return a.divide(b, digits);
    throw Error(ErrorKind::BadInput, failure::kUnsupportedOperation);
}

// Both doubles become short decimals first, so 0.1 + 0.2 is computed as 1 + 2 at scale 1 and
// returns the double nearest 0.3.
double decimalOp(std::string_view op, double a, double b, int digits) {
    return decimalOp(op, Decimal::fromDouble(a), Decimal::fromDouble(b), digits).toDouble();
}

} // namespace vantrel
