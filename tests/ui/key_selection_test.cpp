/*
 * Checks the selection logic alone, without a widget: clicks under each mode, then the shortcuts
 * that work on a whole layout. A selection is an ordered list of "row-column" texts. Clicks append
 * to it, while the shortcuts rebuild it in grid order from the positions that hold a code.
 */
#include "ui/keyboard/key_selection.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

using Mode = KeySelection::Mode;

// One row: W at 0, A at 1, S at 2, empty at 3, D at 4, Esc at 5.
KeyboardLayout oneRow() {
    const int codes[] = {26, 4, 22, 0, 7, 41};
    KeyboardLayout layout(1);
    for (int c = 0; c < 6; ++c) {
        KeyRecord key;
        key.row = 0;
        key.col = c;
        key.keyValue = codes[c];
        layout[0].push_back(key);
    }
    return layout;
}

TEST(KeySelection, ClicksByMode) {
    struct Row {
        Mode mode;
        QStringList clicks;
        QStringList expected;
    };
    // Clicks treat a key as plain text, so letters do as well as positions. In the row A, B, A, C
    // the second A takes A out again, leaving B, and C then joins it without pushing anything out.
    const Row rows[] = {
        {Mode::Single, {"0-1"}, {"0-1"}},
        {Mode::Single, {"0-1", "0-2"}, {"0-2"}},
        {Mode::Single, {"0-1", "0-1"}, {}},
        {Mode::Multiple, {"0-1", "0-2", "1-3"}, {"0-1", "0-2", "1-3"}},
        {Mode::Multiple, {"0-1", "0-2", "0-1"}, {"0-2"}},
        // Two keys at most: the oldest is pushed out.
        {Mode::TwoKeys, {"A", "B", "C"}, {"B", "C"}},
        {Mode::TwoKeys, {"A", "B", "A", "C"}, {"B", "C"}},
        {Mode::TwoKeys, {"A", "B", "B"}, {"A"}},
    };
    for (const auto& row : rows) {
        KeySelection selection;
        for (const auto& click : row.clicks)
            selection.click(click, row.mode);
        EXPECT_EQ(selection.keys(), row.expected) << row.clicks.join(',').toStdString();
    }
}

TEST(KeySelection, SelectAllThenReverseEmptiesAndReverseOfNothingSelectsAll) {
    const auto layout = oneRow();
    KeySelection selection;
    selection.selectAll(layout);
    // 0-3 is missing because its code is 0.
    const QStringList all{"0-0", "0-1", "0-2", "0-4", "0-5"};
    EXPECT_EQ(selection.keys(), all);
    selection.selectReverse(layout);
    EXPECT_TRUE(selection.keys().isEmpty());
    selection.selectReverse(layout);
    EXPECT_EQ(selection.keys(), all);
}

TEST(KeySelection, ReverseKeepsGridOrderAndShortcutsReplace) {
    const auto layout = oneRow();
    KeySelection selection;
    selection.click("0-4", Mode::Multiple);
    selection.click("0-0", Mode::Multiple);
    selection.selectReverse(layout);
    // The clicks came as 0-4, then 0-0, yet the rest is listed in grid order, again without the
    // empty 0-3.
    EXPECT_EQ(selection.keys(), (QStringList{"0-1", "0-2", "0-5"}));
    selection.selectWasd(layout);
    // The shortcut replaces the selection, so 0-5 is gone.
    EXPECT_EQ(selection.keys(), (QStringList{"0-0", "0-1", "0-2", "0-4"}));
    selection.cancel();
    EXPECT_TRUE(selection.keys().isEmpty());
    EXPECT_EQ(keyPositionText(2, 15), QStringLiteral("2-15"));
}

} // namespace
} // namespace vantrel::ui
