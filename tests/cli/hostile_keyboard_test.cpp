// vantrelctl against keyboards that misbehave: what it reports must be what happened.

#include "hostile_keyboard.h"
#include "sim/virtual_keyboard.h"
#include "tools/sim/sim_server.h"

#include <QDir>
#include <gtest/gtest.h>

namespace vantrel::test {
namespace {

// `says` is a fragment that the error stream must contain, not the whole message.
struct HostileCase {
    const char* name;
    HostileBehaviour behaviour;
    QStringList arguments;
    int exitCode;
    const char* says;
};

// Each case gets a keyboard of its own, so nothing one command changed reaches the next. A failed
// ASSERT_TRUE returns from this helper only: the caller's loop still goes on to the remaining
// cases.
void expectOutcome(const HostileCase& c, const sim::Model& model = sim::modelByName("vantrel75")) {
    SCOPED_TRACE(c.name);
    HostileKeyboard keyboard(c.behaviour, model);
    ASSERT_TRUE(keyboard.started());
    const CliRun run = keyboard.run(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty())
        << "no result is printed for a failure: " << run.out.toStdString();
    // A C++ type name in the error text would mean that internal wording reached the user.
    EXPECT_FALSE(run.err.contains("std::")) << run.err.toStdString();
}

// A write the keyboard answers with the state it kept rather than the one asked for fails.
TEST(HostileKeyboardCli, AnEchoOfOtherStateIsAFailure) {
    // Each forged byte must differ from what the command asked for, or the write would rightly
    // count as taken. In the first case byte 3, right after the prefix, becomes 0, which reads as
    // WIN although MAC was requested; in the sleep case it becomes 10 where 15 was requested.
    const std::vector<HostileCase> cases = {
        {"system kept",
         changeAnswerByte({2, 4, 2}, 3, 0),
         {"system", "set", "mac"},
         1,
         "did not take the system type MAC: it reports WIN"},
        {"rate kept",
         changeAnswerByte({2, 5, 2}, 3, 3),
         {"rate", "set", "250Hz"},
         1,
         "did not take the report rate R250Hz: it reports R1KHz"},
        {"profile kept",
         changeAnswerByte({2, 3, 2}, 3, 0),
         {"profile", "set", "3"},
         1,
         "did not take the profile Config3: it reports Config1"},
        {"sleep kept",
         changeAnswerByte({2, 13, 0}, 3, 10),
         {"sleep", "set", "15"},
         1,
         "did not take the lighting sleep time 15: it reports 10"},
        {"key code kept",
         changeAnswerByte({3, 4}, 5, 5),
         {"keymap", "set", "2-5", "4"},
         1,
         "did not take the key code"},
        {"travel kept",
         changeAnswerByte({4, 2}, 5, 0x11),
         {"perf", "set", "2-3", "--actuation", "1.5"},
         1,
         "did not take the travel record"},
        {"lighting kept",
         changeAnswerByte({5, 2}, 6, 7),
         {"lighting", "set", "--brightness", "50"},
         1,
         "did not take the lighting effect"},
    };
    for (const auto& c : cases)
        expectOutcome(c);
}

// A list the keyboard stops answering half-way is not an empty list.
TEST(HostileKeyboardCli, AClipListCutShortIsAFailure) {
    // Clips are numbered from 0, so three answers cover clips 0 to 2 and the error must name clip
    // 3. The exit status tells the causes apart: 1 when the keyboard stays silent, 2 when it has
    // gone. The short timeout keeps the silent case from waiting long.
    const std::vector<HostileCase> cases = {
        {"silent after three clips",
         stopAnsweringAfter({14, 6}, 3, false),
         {"--timeout", "100", "voice", "list"},
         1,
         "clip 3 could not be read: timeout"},
        {"unplugged after three clips",
         stopAnsweringAfter({14, 6}, 3, true),
         {"--timeout", "100", "voice", "list"},
         2,
         "clip 3 could not be read"},
    };
    for (const auto& c : cases)
        expectOutcome(c);
}

// An answer that makes no sense is named as such, with what was wrong in it.
TEST(HostileKeyboardCli, AMalformedAnswerIsSaidPlainly) {
    // The forged byte 0x77 is 119 in decimal, the number the message must show.
    expectOutcome(
        {"unknown screen",
         changeAnswerByte({12, 1}, 2, 0x77),
         {"screen", "boot", "1"},
         1,
         "The keyboard's answer to \"screen boot\" was malformed (Unknown screen (display "
         "type 119).)"});
}

// Text from the keyboard cannot drive the terminal: control characters are shown escaped.
TEST(HostileKeyboardCli, KeyboardTextIsEscapedInTextOutput) {
    // The descriptor is changed before the keyboard is built, because the server is constructed
    // from this model.
    sim::Model model = sim::modelByName("vantrel75");
    // On a terminal, ESC [2J clears the screen and the carriage return moves the cursor back to
    // the start of the line.
    model.descriptor.productName = "Evil\x1b[2J\rKB";
    // The last three bytes are one character in UTF-8: e2 80 ae decodes to U+202E, which is why
    // the output below shows a single escape for them.
    model.descriptor.serial = "SN\x07\xe2\x80\xae"; // bell, right-to-left override
    // The profile name gets its control character from the forged answer instead of the model:
    // byte 4 becomes ESC.
    HostileKeyboard keyboard(changeAnswerByte({2, 3, 3}, 4, 0x1b), model);
    ASSERT_TRUE(keyboard.started());

    const CliRun list = keyboard.run({"list"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // Control characters below 0x20 are shown with two hex digits, the override character with its
    // code point in braces.
    EXPECT_TRUE(list.out.contains("Evil\\x1b[2J\\x0dKB")) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains("SN\\x07\\u{202e}")) << list.out.toStdString();
    const CliRun name = keyboard.run({"profile", "name", "get", "1"});
    ASSERT_EQ(name.exitCode, 0) << name.err.toStdString();
    EXPECT_TRUE(name.out.contains("\\x1b")) << name.out.toStdString();
    // Finding the escaped form is not enough, since the raw character could be printed as well.
    for (const CliRun* run : {&list, &name}) {
        EXPECT_FALSE(run->out.contains(QChar(0x1b))) << run->out.toStdString();
        EXPECT_FALSE(run->out.contains(QChar('\a'))) << run->out.toStdString();
        EXPECT_FALSE(run->out.contains(QChar(0x202e))) << run->out.toStdString();
    }
    // JSON keeps the text as it is (escaped by JSON itself).
    const CliRun json = keyboard.run({"--json", "list"});
    EXPECT_TRUE(json.out.contains("Evil\\u001b[2J\\rKB")) << json.out.toStdString();
}

} // namespace
} // namespace vantrel::test
