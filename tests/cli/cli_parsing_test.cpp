/*
 * Exercises the command line's parsers and formatters directly, with no keyboard involved.
 * Accepted input is compared with exact values, often at the ends of a range; refused input is run
 * through refusalOf, which turns the thrown UsageError into text that a table row can match.
 * CommandArgs gets the same treatment, since its constructor sorts options from words and throws
 * on a malformed list.
 */
#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::cli;

namespace {

// The message of the UsageError `parse` throws; empty when it throws none.
std::string refusalOf(const std::function<void()>& parse) {
    // Another exception type is not caught here and fails the test by itself. With no throw the
    // result is the empty string, which contains none of the expected fragments, so a value
    // wrongly accepted also fails its row.
    try {
        parse();
    } catch (const UsageError& e) {
        return e.what();
    }
    return {};
}

TEST(CliParsing, AcceptedValues) {
    // Positions count from zero: together with the refusals below, rows run from 0 to 5 and
    // columns from 0 to 20.
    EXPECT_EQ(parsePosition("2-5"), (KeyPosition{2, 5}));
    EXPECT_EQ(parsePosition("5-20"), (KeyPosition{5, 20}));
    EXPECT_EQ(parsePosition("0-0"), (KeyPosition{0, 0}));

    EXPECT_EQ(parseKeyCode("4"), 4);
    EXPECT_EQ(parseKeyCode("0xF500"), 0xF500);
    EXPECT_EQ(parseKeyCode("0XffFF"), 65535);
    EXPECT_EQ(parseKeyCode("65535"), 65535);

    EXPECT_EQ(parseMilliseconds("0", "--delay", kMaxDelayMs), 0);
    EXPECT_EQ(parseMilliseconds("32767", "--delay", kMaxDelayMs), 32767);

    // Exact decimals: these become whole micrometres without rounding surprises.
    EXPECT_EQ(parseMillimetres("1.5", "--actuation"), 1.5);
    EXPECT_EQ(parseMillimetres("0.001", "--actuation"), 0.001);
    // 65.535 mm is 65535 micrometres, the largest value 16 bits hold; one micrometre more is
    // refused below.
    EXPECT_EQ(parseMillimetres("65.535", "--actuation"), 65.535);
    EXPECT_EQ(parseMillimetres("3.4000", "--actuation"), 3.4); // trailing zeros carry nothing
    EXPECT_EQ(parseMillimetres(".3", "--actuation"), 0.3);
    EXPECT_EQ(parseMillimetres("2", "--actuation"), 2.0);

    EXPECT_EQ(parseLayer("3"), 3);
    // Profiles are typed as 1 to 4, while profileNumber also takes a zero-based index, so index 3
    // is shown as 4.
    EXPECT_EQ(parseProfile("1"), enums::ConfigSlot::Config1);
    EXPECT_EQ(parseProfile("4"), enums::ConfigSlot::Config4);
    EXPECT_EQ(profileNumber(3), 4);
    EXPECT_EQ(profileNumber(enums::ConfigSlot::Config4), 4);
    EXPECT_EQ(parseSystem("mac"), enums::SystemType::MAC);
    EXPECT_EQ(parseSystem("Win"), enums::SystemType::WIN);

    EXPECT_EQ(parseColor("FF8000"), (ShellColor{255, 128, 0}));
    EXPECT_EQ(parseColor("#0a0B0c"), (ShellColor{10, 11, 12}));
}

// A row shared by both refusal tables. The call is stored as a lambda so that it throws inside
// refusalOf and not while the table is being built.
struct Refusal {
    const char* name;
    std::function<void()> parse;
    const char* says;
};

TEST(CliParsing, RefusedValuesNameTheProblem) {
    // The fragments also tell refusals apart: 2,5 lacks the ROW-COL form, while -1-2 is reported
    // as an unknown position. 32768 is one past the limit passed in, and 1e3 is refused as no
    // distance at all, not as a travel that is too long.
    const std::vector<Refusal> cases = {
        {"row off the grid", [] { parsePosition("6-0"); }, "unknown position \"6-0\""},
        {"column off the grid", [] { parsePosition("0-21"); }, "unknown position"},
        {"not a position", [] { parsePosition("2,5"); }, "ROW-COL"},
        {"negative row", [] { parsePosition("-1-2"); }, "unknown position"},
        {"code too large", [] { parseKeyCode("65536"); }, "outside 0-65535"},
        {"hex code too large", [] { parseKeyCode("0x10000"); }, "outside 0-65535"},
        {"huge code", [] { parseKeyCode("99999999999999999999999"); }, "outside 0-65535"},
        {"negative code", [] { parseKeyCode("-4"); }, "outside 0-65535"},
        {"code is a word", [] { parseKeyCode("A"); }, "not a key code"},
        {"delay too long", [] { parseMilliseconds("32768", "--delay", 32767); },
         "--delay: 32768 ms is above the largest delay 32767 ms"},
        {"negative delay", [] { parseMilliseconds("-1", "--delay", 32767); },
         "must not be negative"},
        {"fractional delay", [] { parseMilliseconds("1.5", "--delay", 32767); },
         "not a whole number of milliseconds"},
        {"negative travel", [] { parseMillimetres("-0.1", "--actuation"); },
         "--actuation: -0.1 mm is negative"},
        {"travel too long", [] { parseMillimetres("65.536", "--actuation"); },
         "above the largest travel"},
        {"travel far too long", [] { parseMillimetres("1e3", "--actuation"); }, "not a distance"},
        {"sub-micrometre travel", [] { parseMillimetres("1.2345", "--actuation"); },
         "more than 3 decimals"},
        {"travel is not a number", [] { parseMillimetres("abc", "--actuation"); },
         "not a distance"},
        {"layer 4", [] { parseLayer("4"); }, "--layer: 4 is above the largest value 3"},
        {"profile 0", [] { parseProfile("0"); }, "profile: 0 is below 1"},
        {"profile 5", [] { parseProfile("5"); }, "above the largest value 4"},
        {"unknown system", [] { parseSystem("linux"); }, "unknown system \"linux\""},
        {"short colour", [] { parseColor("FF80"); }, "not RRGGBB"},
        {"colour with a bad digit", [] { parseColor("FF800G"); }, "not RRGGBB"},
        {"list too short", [] { splitList("1,2,3", 4, "--codes"); },
         "--codes takes 4 values separated by commas, not 3"},
        {"empty list item", [] { splitList("1,,3", 3, "--codes"); }, "empty item"},
    };
    for (const auto& c : cases) {
        const std::string refusal = refusalOf(c.parse);
        EXPECT_NE(refusal.find(c.says), std::string::npos)
            << c.name << ": got \"" << refusal << "\"";
    }
}

TEST(CliParsing, CommandArgsSeparateOptionsFromWords) {
    // 2-5 and 4 remain as words because each listed option takes the item right after it: 1 goes
    // to --layer and -0.5 to --actuation.
    const CommandArgs args({"2-5", "--layer", "1", "4", "--actuation", "-0.5"},
                           {"--layer", "--actuation"});
    ASSERT_EQ(args.count(), 2);
    EXPECT_EQ(args.at(0), "2-5");
    EXPECT_EQ(args.at(1), "4");
    EXPECT_EQ(args.value("--layer"), QString("1"));
    // A value may look like a negative number; it is still the option's value.
    EXPECT_EQ(args.value("--actuation"), QString("-0.5"));
    EXPECT_FALSE(args.has("--release"));
    // With two words present, requireCount(2, 2) passes, (1, 1) names the second word as
    // unexpected and (3, 3) reports one missing.
    EXPECT_TRUE(refusalOf([&] { args.requireCount(2, 2); }).empty());
    EXPECT_NE(refusalOf([&] { args.requireCount(1, 1); }).find("unexpected argument \"4\""),
              std::string::npos);
    EXPECT_NE(refusalOf([&] { args.requireCount(3, 3); }).find("missing argument"),
              std::string::npos);
    EXPECT_NE(refusalOf([&] { args.required("--release"); }).find("--release is required"),
              std::string::npos);

    // Constructing the object is enough to trigger these. A value with a single leading dash
    // passes, as -0.5 did above, but --mode is taken as the next option, which leaves --layer
    // without a value.
    const std::vector<Refusal> cases = {
        {"unknown option",
         [] {
             CommandArgs({"--lyer", "1"}, {"--layer"});
         },
         "unknown option --lyer"},
        {"missing value", [] { CommandArgs({"--layer"}, {"--layer"}); }, "needs a value"},
        {"option as value",
         [] {
             CommandArgs({"--layer", "--mode", "x"}, {"--layer", "--mode"});
         },
         "--layer needs a value"},
        {"given twice",
         [] {
             CommandArgs({"--layer", "1", "--layer", "2"}, {"--layer"});
         },
         "given twice"},
    };
    for (const auto& c : cases)
        EXPECT_NE(refusalOf(c.parse).find(c.says), std::string::npos) << c.name;
}

TEST(CliParsing, TextForms) {
    EXPECT_EQ(formatPosition(2, 5), "2-5");
    EXPECT_EQ(formatMillimetres(1.5), "1.5");
    EXPECT_EQ(formatMillimetres(0.001), "0.001");
    EXPECT_EQ(formatMillimetres(3), "3");
    // Key codes are padded to four lowercase hex digits, whereas colours print in uppercase.
    EXPECT_EQ(formatKeyCode(0xF500), "0xf500");
    EXPECT_EQ(formatKeyCode(4), "0x0004");
    EXPECT_EQ(formatColor(ShellColor{255, 128, 0}), "#FF8000");

    // Columns right-aligned to the widest value, a header of column numbers, row labels.
    EXPECT_EQ(formatGrid({{1, 200}, {30, 4}}),
              (QStringList{"     0   1", "0:   1 200", "1:  30   4"}));
    // The flag switches the cells to four-digit hex without 0x: 4 becomes 0004 and 0xF500 becomes
    // f500, and the header widens to match.
    EXPECT_EQ(formatGrid({{4, 0xF500}}, true), (QStringList{"      0    1", "0: 0004 f500"}));
}

} // namespace
