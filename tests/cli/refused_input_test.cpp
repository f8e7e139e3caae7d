/*
 * Feeds faulty command lines to the tool and checks that they are turned down before a report goes
 * out. One test walks a table that pairs arguments with a fragment of the expected message; it
 * asks for the trace in every run, so that a report sent by mistake would show up in the error
 * output. The other checks that the usage line of the command in question comes with the message.
 */
#include "sim_cli_fixture.h"

using namespace vantrel::test;

namespace {

using RefusedInput = SimCliTest;

// One row of the table: a command line and the words that must explain its refusal.
struct RefusedInputCase {
    // The arguments as a user would type them; the loop puts --trace in front.
    QStringList args;
    // Only a part of the message, matched anywhere in the error output, so the wording around it
    // may change without touching the table.
    const char* says;
};

// Bad input ends with exit status 64 and a message saying what is wrong, and nothing reaches the
// keyboard (a connected keyboard is there, and the trace shows no report written).
TEST_F(RefusedInput, NothingIsSentForBadInput) {
    // Numeric rows sit just past a limit where there is one: 65536 for a 16-bit code, 32768 for a
    // delay of at most 32767 ms, 256 for a byte, profile 5 of 4. Positions count from 0, so 6-0
    // and 2-21 are one past the last row and column of a 6 by 21 grid. Keep the rest of a new row
    // valid, or another check may answer first and the fragment will not match.
    const std::vector<RefusedInputCase> cases = {
        {{"keymap", "set", "6-0", "4"}, "unknown position \"6-0\""},
        {{"keymap", "set", "2-21", "4"}, "unknown position \"2-21\""},
        {{"keymap", "set", "2-5", "65536"}, "65536 is outside 0-65535"},
        {{"keymap", "set", "2-5", "0x10000"}, "outside 0-65535"},
        {{"keymap", "set", "2-5", "4", "--layer", "4"}, "--layer: 4 is above"},
        {{"keymap", "get", "--lyer", "1"}, "unknown option --lyer"},
        {{"keymap", "defaults", "--system", "linux"}, "unknown system"},
        {{"keymap", "defaults"}, "--system is required"},
        {{"perf", "get", "2-3", "2-4"}, "unexpected argument \"2-4\""},
        {{"perf", "set", "2-3", "--actuation", "-0.1"}, "-0.1 mm is negative"},
        {{"perf", "set", "2-3", "--rt-press", "65.536"}, "above the largest travel"},
        {{"perf", "set", "2-3", "--dead-top", "1.2345"}, "more than 3 decimals"},
        {{"perf", "set", "2-3", "--mode", "turbo"}, "unknown mode \"turbo\""},
        {{"perf", "set", "2-3", "--axis", "256"}, "--axis: 256 is above"},
        {{"perf", "set", "2-3"}, "nothing to change"},
        {{"adv", "get", "x"}, "unknown position"},
        {{"adv", "set", "2-3", "blink"}, "unknown advanced key kind \"blink\""},
        {{"adv", "set", "2-3", "dks", "--codes", "4,0,0", "--bitmaps", "1,0,0,0", "--travels",
          "1.5,3"},
         "--codes takes 4 values"},
        {{"adv", "set", "2-3", "dks", "--codes", "4,0,0,0", "--bitmaps", "1,0,0,256", "--travels",
          "1.5,3"},
         "--bitmaps: 256 is above"},
        {{"adv", "set", "2-3", "dks", "--codes", "4,0,0,0", "--bitmaps", "1,0,0,0", "--travels",
          "1.5,70"},
         "above the largest travel"},
        {{"adv", "set", "1-1", "mpt", "--codes", "4,5,6", "--depths", "1,-2,3"}, "negative"},
        {{"adv", "set", "1-2", "mt", "--tap", "4", "--hold", "5", "--time", "32768"},
         "32768 ms is above the largest delay 32767 ms"},
        {{"adv", "set", "1-2", "mt", "--tap", "4", "--hold", "70000", "--time", "10"},
         "--hold: 70000 is outside 0-65535"},
        {{"adv", "set", "1-2", "mt", "--tap", "4", "--time", "10"}, "--hold is required"},
        {{"adv", "set", "1-3", "tgl", "--code", "4", "--delay", "5"},
         "--delay does not apply to tgl"},
        {{"adv", "set", "3-1", "socd", "--partner", "3-1", "--codes", "4,7", "--delay", "0",
          "--mode", "a"},
         "two different keys"},
        {{"adv", "set", "3-1", "socd", "--partner", "3-3", "--codes", "4,7", "--delay", "0",
          "--mode", "sideways"},
         "unknown SOCD mode"},
        {{"adv", "set", "3-1", "rs", "--partner", "7-3", "--codes", "4,7", "--delay", "0"},
         "--partner: unknown position"},
        {{"macro", "get", "256"}, "macro: 256 is above"},
        {{"macro", "set", "2", "--mode", "0", "--actions", "4:down:32768"},
         "32768 ms is above the largest delay 32767 ms"},
        {{"macro", "set", "2", "--mode", "0", "--actions", "70000:down:10"}, "outside 0-65535"},
        {{"macro", "set", "2", "--mode", "6", "--actions", "4:down:10"}, "--mode: 6 is above"},
        {{"macro", "set", "2", "--mode", "0", "--actions", "4:press:10"}, "neither down nor up"},
        {{"macro", "set", "2", "--mode", "0", "--actions", "4:down"}, "not CODE:down|up:MS"},
        {{"macro", "set", "2", "--mode", "4", "--repeat", "2", "--actions", "4:down:1"},
         "repeat while the key is held"},
        {{"system", "set", "linux"}, "unknown system"},
        {{"rate", "set", "3KHz"}, "unknown report rate \"3KHz\""},
        {{"profile", "set", "0"}, "profile: 0 is below 1"},
        {{"profile", "set", "5"}, "profile: 5 is above"},
        {{"profile", "name", "set", "9", "x"}, "profile: 9 is above"},
        {{"reset", "everything"}, "unknown reset scope"},
        // The reset cannot be undone: without --yes nothing reaches the keyboard.
        {{"reset"}, "settings (All) back to the factory ones and cannot be undone; add --yes"},
        {{"reset", "Lighting"}, "add --yes to go ahead"},
        {{"sleep", "set", "-1"}, "must not be negative"},
        {{"shell-color", "set", "12345G"}, "not RRGGBB"},
        {{"calibrate", "now"}, "unknown command"},
    };
    // The checks in the loop are not fatal, so one failing row does not hide the ones after it.
    for (const auto& c : cases) {
        // Without --trace the check for "->" below would pass even if reports had been sent.
        const CliRun result = run(QStringList{"--trace"} + c.args);
        // The rows share the same three checks; the joined arguments tell in a failure which row
        // it was.
        const std::string where = c.args.join(' ').toStdString();
        EXPECT_EQ(result.exitCode, 64) << where << ": " << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.says)) << where << ": " << result.err.toStdString();
        // The bare arrow matches a report of any kind, reads included, which is stricter than
        // looking for one write command. A message that contained "->" itself would fail here too.
        EXPECT_FALSE(result.err.contains("->")) << where << ": " << result.err.toStdString();
    }
}

TEST_F(RefusedInput, UsageFollowsTheMessage) {
    // The code is one above the largest, so the command is recognised and its own usage line can
    // be shown, not a general one.
    const CliRun result = run({"keymap", "set", "2-5", "65536"});
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_TRUE(result.err.contains("Usage: vantrelctl keymap set ROW-COL CODE [--layer N]"))
        << result.err.toStdString();
}

} // namespace
