// The key test card's chips in virtual time: the 500 ms linger after a release, the immediate
// removal of suppressed keys, the 2000 ms clean-up of chips older than 5000 ms, and the names.

#include "ui/advanced_keys/key_test_card.h"
#include "ui/advanced_keys/key_test_chips.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

class KeyTestChipsTest : public ::testing::Test {
protected:
    void SetUp() override { chips.start(); }
    QStringList names() const {
        QStringList list;
        for (const KeyTestChip& chip : chips.chips())
            list << chip.name;
        return list;
    }
    bool pressed(const QString& name) const {
        for (const KeyTestChip& chip : chips.chips())
            if (chip.name == name)
                return chip.pressed;
        return false;
    }

    VirtualClock clock;
    KeyTestChips chips{clock};
};

TEST_F(KeyTestChipsTest, AReleasedKeyLingers500MsUnlessPressedAgain) {
    EXPECT_FALSE(chips.keyDown(QStringLiteral("a")));
    EXPECT_TRUE(pressed(QStringLiteral("a")));
    chips.keyUp(QStringLiteral("a"));
    EXPECT_EQ(names(), QStringList{"a"});
    EXPECT_FALSE(pressed(QStringLiteral("a")));
    clock.advance(499);
    EXPECT_EQ(names(), QStringList{"a"});
    clock.advance(1);
    EXPECT_TRUE(names().isEmpty());

    // Pressed again within 500 ms: the chip stays, held.
    chips.keyDown(QStringLiteral("a"));
    chips.keyUp(QStringLiteral("a"));
    clock.advance(300);
    chips.keyDown(QStringLiteral("a"));
    clock.advance(400);
    EXPECT_TRUE(pressed(QStringLiteral("a")));
    // Released again: the linger counts from the latest release.
    chips.keyUp(QStringLiteral("a"));
    clock.advance(300);
    EXPECT_EQ(names(), QStringList{"a"});
    clock.advance(200);
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(KeyTestChipsTest, SuppressedKeysGoAtOnceOnRelease) {
    EXPECT_TRUE(chips.keyDown(QStringLiteral("Shift")));
    EXPECT_TRUE(chips.keyDown(QStringLiteral("F12")));
    EXPECT_FALSE(chips.keyDown(QStringLiteral("F13")));
    chips.keyUp(QStringLiteral("Shift"));
    EXPECT_EQ(names(), (QStringList{"F12", "F13"}));
}

TEST_F(KeyTestChipsTest, TheCleanUpRemovesAChipHeldLongerThan5SecondsAndItComesBack) {
    chips.keyDown(QStringLiteral("w"));
    clock.advance(4000); // clean-ups at 2000 and 4000: not yet more than 5000 ms old
    EXPECT_EQ(names(), QStringList{"w"});
    clock.advance(2000); // the clean-up at 6000 removes it although it is held
    EXPECT_TRUE(names().isEmpty());
    chips.keyDown(QStringLiteral("w"));
    EXPECT_EQ(names(), QStringList{"w"});
    EXPECT_GT(chips.chips().front().id, 0); // ids keep counting for the card's lifetime
}

TEST_F(KeyTestChipsTest, BothShiftKeysShareAChipAndTheWindowsKeyShowsAsWin) {
    EXPECT_EQ(keyTestName(Qt::Key_Shift, {}), QStringLiteral("Shift"));
    chips.keyDown(keyTestName(Qt::Key_Shift, {}));
    chips.keyDown(keyTestName(Qt::Key_Shift, {}));
    EXPECT_EQ(chips.chips().size(), 1u);
    EXPECT_EQ(KeyTestChips::chipText(keyTestName(Qt::Key_Super_L, {})), QStringLiteral("Win"));
    EXPECT_EQ(KeyTestChips::chipText(keyTestName(Qt::Key_Space, QStringLiteral(" "))),
              QStringLiteral("Space"));
    EXPECT_EQ(keyTestName(Qt::Key_A, QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(keyTestName(Qt::Key_Up, {}), QStringLiteral("ArrowUp"));
}

TEST_F(KeyTestChipsTest, StoppingEndsTheCleanUp) {
    chips.keyDown(QStringLiteral("w"));
    chips.stop();
    clock.advance(10000);
    EXPECT_EQ(names(), QStringList{"w"});
}

} // namespace
} // namespace vantrel::ui
