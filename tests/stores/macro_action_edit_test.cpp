// The rules of the macro editor's fields: Save in the action dialog and the repeat count.

#include "features/macros/macro_action_edit.h"

#include <gtest/gtest.h>

using namespace vantrel;

namespace {

TEST(MacroActionEdit, SaveTakesTheFieldsOrSaysWhatIsWrong) {
    // The fields are status, time and key, in this order.
    const MacroAction old{1, 100, 4};
    struct Case {
        bool keyEmpty;
        std::optional<int> typed;
        int status;
        const char* time;
        ActionEditRefusal refusal;
        MacroAction action;
    };
    // With no key typed, the old key 4 stays while status and time come from the dialog. Times
    // from 1 to 32767 are accepted. An empty time counts as too short, like 0, but a negative one
    // as incomplete.
    const Case cases[] = {
        {false, std::nullopt, 0, "250", ActionEditRefusal::None, {0, 250, 4}},
        {false, 228, 1, "1", ActionEditRefusal::None, {1, 1, 228}},
        {false, 0, 1, "32767", ActionEditRefusal::None, {1, 32767, 0}}, // a key the table lacks
        {true, 5, 1, "10", ActionEditRefusal::Incomplete, {}},
        {false, 5, 1, "-3", ActionEditRefusal::Incomplete, {}},
        {false, 5, 1, "32768", ActionEditRefusal::TooLong, {}},
        {false, 5, 1, "0", ActionEditRefusal::TooShort, {}},
        {false, 5, 1, "", ActionEditRefusal::TooShort, {}},
    };
    for (const Case& c : cases) {
        const ActionEditOutcome outcome =
            saveActionEdit(old, {c.keyEmpty, c.typed, c.status, QString::fromLatin1(c.time)});
        EXPECT_EQ(outcome.refusal, c.refusal) << c.time;
        // After a refusal the action is left unchecked, so the cases give it an empty one.
        if (c.refusal == ActionEditRefusal::None) {
            EXPECT_EQ(outcome.action, c.action) << c.time;
        }
    }
}

TEST(MacroActionEdit, RepeatCounts) {
    // Text that is no number, or one below 1, becomes 1; fractions are cut off, so 3.9 gives 3;
    // larger counts stop at 9999.
    const std::pair<const char*, int> cleaned[] = {{"", 1},         {"abc", 1},  {"0", 1},
                                                   {"-5", 1},       {"3.9", 3},  {"9999", 9999},
                                                   {"10000", 9999}, {" 42 ", 42}};
    for (const auto& [text, value] : cleaned)
        EXPECT_EQ(cleanRepeatCount(QString::fromLatin1(text)), value) << text;
    EXPECT_EQ(shownRepeatCount(0), 1);
    // 65535 is what modes 4 and 5 store in place of a count, so the field shows 1 for it.
    EXPECT_EQ(shownRepeatCount(65535), 1);
    EXPECT_EQ(shownRepeatCount(7), 7);
    // The entered 7 is ignored in these two modes, while mode 0 keeps it.
    EXPECT_EQ(repeatForMode(4, 7), 65535);
    EXPECT_EQ(repeatForMode(5, 7), 65535);
    EXPECT_EQ(repeatForMode(0, 7), 7);
}

} // namespace
