/*
 * Pins down decimal arithmetic that must not show binary rounding: the named operations of
 * decimalOp, then Decimal's own rounding, limits, text form and ordering. Most inputs and results
 * are text, so no double can blur a case; the double overloads are tested separately. Printed
 * results carry no trailing zeros and no negative zero, which the expected strings rely on.
 */
#include "protocol/decimal.h"
#include "protocol/error.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vantrel {
namespace {

struct OpRow {
    const char* op;
    const char* a;
    const char* b;
    int digits;
    const char* expected;
};

// The exact result is rounded once to the given number of digits: 1.2345 × 0.01 is 0.012345 and
// gives 0.012 at three.
TEST(DecimalOp, ExactResultRoundedHalfUp) {
    const OpRow rows[] = {
        {"multiply", "0.3", "1000", 3, "300"},
        {"multiply", "3.4", "1000", 3, "3400"},
        {"multiply", "1.2345", "0.01", 3, "0.012"},
        {"divide", "1", "3", 3, "0.333"},
        {"divide", "2", "3", 3, "0.667"},
        {"divide", "-2", "3", 3, "-0.667"},
        {"divide", "1", "8", 2, "0.13"},   // exact tie goes up
        {"divide", "-1", "8", 2, "-0.13"}, // and away from zero when negative
        {"divide", "1200", "1000", 3, "1.2"},
        {"divide", "0.001", "-0.003", 5, "-0.33333"},
        {"add", "0.1", "0.2", 3, "0.3"},
        {"add", "0.0005", "0", 3, "0.001"},
        {"add", "-0.0005", "0", 3, "-0.001"},
        {"subtract", "1.2", "1.25", 3, "-0.05"},
        {"subtract", "0.0004", "0", 3, "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.op) + " " + row.a + " " + row.b);
        EXPECT_EQ(
            decimalOp(row.op, Decimal::parse(row.a), Decimal::parse(row.b), row.digits).toString(),
            row.expected);
    }
}

// Without a digits argument three are kept, so 1 / 3 gives exactly the double written 0.333.
TEST(DecimalOp, DoublesAreTakenAtTheirShortestDecimalForm) {
    EXPECT_EQ(decimalOp("multiply", 0.3, 1000.0), 300.0);
    EXPECT_EQ(decimalOp("multiply", 3.4, 1000.0), 3400.0);
    EXPECT_EQ(decimalOp("add", 0.1, 0.2), 0.3);
    EXPECT_EQ(decimalOp("divide", 1.0, 3.0), 0.333);
    // The double nearest 1.005 lies just below it; its shortest text is still 1.005.
    EXPECT_EQ(decimalOp("add", 1.005, 0.0, 2), 1.01);
    EXPECT_EQ(Decimal::fromDouble(0.3), Decimal::parse("0.3"));
    EXPECT_EQ(Decimal::fromDouble(1e20).toString(), "100000000000000000000");
}

TEST(DecimalOp, RejectsUnknownOperationsAndBadOperands) {
    // Caught by hand because EXPECT_THROW alone could not check the message; FAIL is reached only
    // when nothing was thrown.
    try {
        decimalOp("modulo", 1.0, 2.0);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), failure::kUnsupportedOperation);
    }
    // Where double arithmetic would give infinity or NaN, an Error is expected.
    EXPECT_THROW(decimalOp("divide", 1.0, 0.0), Error);
    EXPECT_THROW(decimalOp("add", std::nan(""), 1.0), Error);
    EXPECT_THROW(decimalOp("add", std::numeric_limits<double>::infinity(), 1.0), Error);
}

TEST(Decimal, RoundingAndTruncation) {
    struct Row {
        const char* value;
        int digits;
        const char* rounded;
        const char* truncated;
    };
    // Rounding sends ties away from zero and truncation goes towards zero, so −1.99 becomes −2 or
    // −1. 1.005 cut to two digits is 1.00 and prints as "1"; −0.0004 loses its sign along with its
    // digits.
    const Row rows[] = {
        {"1234.5", 0, "1235", "1234"}, {"-1234.5", 0, "-1235", "-1234"},
        {"2.4999", 0, "2", "2"},       {"1.005", 2, "1.01", "1"},
        {"-1.99", 0, "-2", "-1"},      {"0.0045", 3, "0.005", "0.004"},
        {"-0.0004", 3, "0", "0"},      {"7", 3, "7", "7"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const Decimal value = Decimal::parse(row.value);
        EXPECT_EQ(value.rounded(row.digits).toString(), row.rounded);
        EXPECT_EQ(value.truncated(row.digits).toString(), row.truncated);
    }
    EXPECT_EQ((Decimal::fromDouble(1.2345) * Decimal::fromInt(1000)).truncated(0).toInt(), 1234);
    // toInt drops the fraction towards zero; rounding or flooring would give −8.
    EXPECT_EQ(Decimal::parse("-7.9").toInt(), -7);
    EXPECT_THROW(Decimal::parse("1").rounded(-1), Error);
}

TEST(Decimal, KeepsMoreThanTwentySignificantDigits) {
    const Decimal big = Decimal::parse("12345678901234567890.123456789");
    // The sum ends in .123456790, and the final zero is not printed.
    EXPECT_EQ((big + Decimal::parse("0.000000001")).toString(), "12345678901234567890.12345679");
    EXPECT_EQ((big - big).toString(), "0");
    EXPECT_EQ(
        (Decimal::parse("99999999999999999999") * Decimal::parse("99999999999999999")).toString(),
        "9999999999999999899900000000000000001");
    EXPECT_EQ(Decimal::parse("-12345678901234567890123456789012345678").toString(),
              "-12345678901234567890123456789012345678");
    // The exact product has 42 digits, more than a value holds, but its rounding fits.
    const Decimal x = Decimal::parse("1.23456789012345678901");
    EXPECT_THROW((void)(x * x), Error);
    // multiply rounds the exact product before storing it, whereas operator* must store it whole
    // and so throws.
    EXPECT_EQ(x.multiply(x, 3).toString(), "1.524");
    EXPECT_EQ(decimalOp("multiply", x, x, 20).toString(), "1.52415787532388367504");
}

TEST(Decimal, OverflowThrowsInsteadOfWrapping) {
    // The largest value is 2^127 − 1, so adding one is the smallest step that overflows.
    const Decimal max = Decimal::parse("170141183460469231731687303715884105727");
    EXPECT_THROW((void)(max + Decimal::fromInt(1)), Error);
    EXPECT_THROW((void)(max * Decimal::fromInt(2)), Error);
    EXPECT_THROW(Decimal::parse("170141183460469231731687303715884105728"), Error);
    EXPECT_THROW(Decimal::fromDouble(1e300), Error);
    // 10^20 is a valid Decimal but does not fit the integer type, so the conversion must throw.
    EXPECT_THROW(Decimal::parse("100000000000000000000").toInt(), Error);
}

TEST(Decimal, ParsesAndPrintsPlainText) {
    const std::pair<const char*, const char*> rows[] = {
        {"1.2345", "1.2345"}, {"-0.5", "-0.5"}, {"300", "300"},  {"0.30", "0.3"},
        {"+.25", "0.25"},     {"-0", "0"},      {"007.00", "7"}, {"0.05", "0.05"},
    };
    for (const auto& [text, printed] : rows)
        EXPECT_EQ(Decimal::parse(text).toString(), printed) << text;
    // The parser takes no exponent, space, comma or second sign, and needs at least one digit.
    for (const char* bad : {"", "-", ".", "1.2.3", "abc", "1e5", " 1", "1,5", "--1"})
        EXPECT_THROW(Decimal::parse(bad), Error) << bad;
    EXPECT_EQ(Decimal::parse("1.2").toDouble(), 1.2);
    EXPECT_EQ(Decimal().toString(), "0");
}

TEST(Decimal, ComparesByValue) {
    const Decimal ordered[] = {Decimal::parse("-1"),
                               Decimal::parse("-0.5"),
                               Decimal(),
                               Decimal::parse("0.25"),
                               Decimal::parse("100000000000000000000"),
                               Decimal::parse("100000000000000000000.1")};
    // Checking neighbours is enough for a sorted list. The last pair differs by 0.1 at 10^20,
    // where doubles are 16384 apart, so a comparison through double would call them equal.
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_LT(ordered[i], ordered[i + 1]) << i;
        EXPECT_GT(ordered[i + 1], ordered[i]) << i;
    }
    EXPECT_EQ(Decimal::parse("1.50"), Decimal::parse("1.5"));
    EXPECT_EQ(Decimal::parse("-2") <=> Decimal::parse("-2.0"), std::strong_ordering::equal);
}

} // namespace
} // namespace vantrel
