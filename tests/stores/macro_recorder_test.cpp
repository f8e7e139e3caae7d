// The macro recorder in virtual time: which key events become actions, the delays they carry,
// held keys released when the window lets go of the keyboard, and the editing of the list.

#include "device/clock.h"
#include "features/macros/macro_recorder.h"
#include "support/macro_actions.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

using test::down;
using test::up;
constexpr int kA = test::kMacroCodeA;
constexpr int kB = test::kMacroCodeB;
constexpr int kLeftShift = test::kMacroLeftShift;
constexpr int kRightCtrl = test::kMacroRightCtrl;
// Ids of the physical keys (any distinct numbers).
constexpr int kKeyA = 38;
constexpr int kKeyB = 56;
constexpr int kShiftKey = 50;
constexpr int kRightCtrlKey = 105;

class MacroRecorderTest : public ::testing::Test {
protected:
    // The clock moves on 1000 before each test, and every confirmed list is copied into confirmed,
    // so its size counts the confirmations and back() is the latest one.
    void SetUp() override {
        clock.advance(1000); // the recorder's clock never reads 0 once the program runs
        recorder.onConfirm = [this](const std::vector<MacroAction>& list) {
            confirmed.push_back(list);
        };
    }

    VirtualClock clock;
    MacroRecorder recorder{clock};
    std::vector<std::vector<MacroAction>> confirmed;
};

// The five repeats add no action but do not restart the timing either: 5 × 30 plus the last 30
// puts 180 on the down. The up has no successor yet, so it holds the default of 10.
TEST_F(MacroRecorderTest, AHeldKeyGivesOneDownHoweverOftenItRepeats) {
    recorder.start();
    recorder.keyDown(kKeyA, kA);
    for (int repeat = 0; repeat < 5; ++repeat) {
        clock.advance(30);
        recorder.keyDown(kKeyA, kA);
    }
    clock.advance(30);
    recorder.keyUp(kKeyA, kA);
    EXPECT_EQ(recorder.actions(), (std::vector<MacroAction>{down(kA, 180), up(kA, 10)}));
}

// A delay belongs to the earlier action of a pair and is filled in when the next event arrives:
// the down gets its 250 only at the release.
TEST_F(MacroRecorderTest, EachActionCarriesTheTimeToItsSuccessor) {
    recorder.start();
    recorder.keyDown(kKeyA, kA);
    clock.advance(250);
    recorder.keyUp(kKeyA, kA);
    EXPECT_EQ(recorder.actions(), (std::vector<MacroAction>{down(kA, 250), up(kA, 10)}));
    EXPECT_TRUE(confirmed.empty()); // nothing is written while recording

    recorder.stop();
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0], recorder.actions());
}

// A fixed delay replaces the measured time altogether. The gaps here are 7, 900 and 0, yet all
// four actions carry 50, also the last one, which would otherwise hold 10.
TEST_F(MacroRecorderTest, AFixedDelayGoesOnEveryAction) {
    ASSERT_EQ(recorder.setFixedDelay(50), MacroRecorder::FixedDelayResult::On);
    recorder.start();
    recorder.keyDown(kKeyA, kA);
    clock.advance(7);
    recorder.keyDown(kKeyB, kB);
    clock.advance(900);
    recorder.keyUp(kKeyA, kA);
    recorder.keyUp(kKeyB, kB);
    EXPECT_EQ(recorder.actions(),
              (std::vector<MacroAction>{down(kA, 50), down(kB, 50), up(kA, 50), up(kB, 50)}));
}

TEST_F(MacroRecorderTest, FixedDelayValues) {
    struct Case {
        int ms;
        MacroRecorder::FixedDelayResult result;
        std::optional<int> inForce;
    };
    // The cases share one recorder, so their order matters: 20 is set first, and the refused -1
    // and 32768 must leave it in force. 32767 is the largest value accepted, and 0 switches the
    // fixed delay off rather than setting a delay of 0.
    const Case cases[] = {{20, MacroRecorder::FixedDelayResult::On, 20},
                          {-1, MacroRecorder::FixedDelayResult::TooShort, 20},
                          {32768, MacroRecorder::FixedDelayResult::TooLong, 20},
                          {32767, MacroRecorder::FixedDelayResult::On, 32767},
                          {0, MacroRecorder::FixedDelayResult::Off, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(recorder.setFixedDelay(c.ms), c.result) << c.ms;
        EXPECT_EQ(recorder.fixedDelay(), c.inForce) << c.ms;
    }
}

// Stopping releases both keys at one moment, in the order they were pressed. The first down runs
// 40 to the second, the second 60 to the stop, the first up 0 to the next up, and the last up
// keeps 10.
TEST_F(MacroRecorderTest, LosingTheKeyboardReleasesHeldKeysWithTheCodesOfTheirPresses) {
    recorder.start();
    recorder.keyDown(kShiftKey, kLeftShift);
    clock.advance(40);
    recorder.keyDown(kRightCtrlKey, kRightCtrl);
    clock.advance(60);
    recorder.stop(); // the window lost the focus
    EXPECT_EQ(recorder.actions(),
              (std::vector<MacroAction>{down(kLeftShift, 40), down(kRightCtrl, 60),
                                        up(kLeftShift, 0), up(kRightCtrl, 10)}));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.holdsKeys());
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0], recorder.actions());

    // Recording again starts without a reference time.
    clock.advance(5000);
    // Starting again appends to the list instead of clearing it, so index 3 is still the last
    // release. It keeps its 10; the 5000 between the two recordings must not be measured into it.
    recorder.start();
    recorder.keyDown(kKeyA, kA);
    EXPECT_EQ(recorder.actions()[3], up(kRightCtrl, 10));
}

// Unlike a release by the user, a forced one after so long a wait does not record the wait: the
// down gets 0, not 10001.
TEST_F(MacroRecorderTest, AReleaseAfterALongPauseCountsNoPause) {
    recorder.start();
    recorder.keyDown(kKeyA, kA);
    clock.advance(10001);
    recorder.releaseHeldKeys();
    EXPECT_EQ(recorder.actions(), (std::vector<MacroAction>{down(kA, 0), up(kA, 10)}));
}

// In contrast to stop(), abandon() hands nothing to onConfirm, although a key is still held when
// it is called.
TEST_F(MacroRecorderTest, AbandoningEndsTheRecordingWithoutConfirming) {
    recorder.start();
    recorder.keyDown(kKeyA, kA);
    recorder.abandon();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.holdsKeys());
    EXPECT_TRUE(confirmed.empty());
}

// 40000 is cut to 32767, while a pause of exactly 32767 passes unchanged.
TEST_F(MacroRecorderTest, APauseLongerThanAnActionHoldsIsClamped) {
    recorder.start();
    recorder.keyDown(kKeyA, kA);
    clock.advance(40000);
    recorder.keyUp(kKeyA, kA);
    clock.advance(32767);
    recorder.keyDown(kKeyB, kB);
    EXPECT_EQ(recorder.actions(),
              (std::vector<MacroAction>{down(kA, 32767), up(kA, 32767), down(kB, 10)}));
}

// insertAfter() returns the index of the new action, which starts as an up with code 0 and delay
// 100. Finishing without a value takes it out again but still confirms once.
TEST_F(MacroRecorderTest, InsertingThenCancellingLeavesTheListAsItWas) {
    const std::vector<MacroAction> list{down(kA, 20), up(kA, 30)};
    recorder.load(list);
    EXPECT_EQ(recorder.insertAfter(0), 1);
    EXPECT_EQ(recorder.actions()[1], up(0, 100));
    EXPECT_TRUE(recorder.editingInserted());
    recorder.finishEdit(std::nullopt);
    EXPECT_EQ(recorder.actions(), list);
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0], list); // written unchanged
}

// The four confirmations come from finishEdit, move, remove and clear; load and beginEdit confirm
// nothing. The indexes refer to the list as the previous step left it, so remove(1) drops the down
// of A that move(2, 0) had pushed to position 1.
TEST_F(MacroRecorderTest, EditingDeletingMovingAndClearingConfirmTheWholeList) {
    recorder.load({down(kA, 20), up(kA, 30), down(kB, 40)});
    recorder.beginEdit(1);
    recorder.finishEdit(up(kB, 99));
    EXPECT_EQ(confirmed.back(), (std::vector<MacroAction>{down(kA, 20), up(kB, 99), down(kB, 40)}));
    recorder.move(2, 0);
    EXPECT_EQ(confirmed.back(), (std::vector<MacroAction>{down(kB, 40), down(kA, 20), up(kB, 99)}));
    recorder.remove(1);
    EXPECT_EQ(confirmed.back(), (std::vector<MacroAction>{down(kB, 40), up(kB, 99)}));
    recorder.clear();
    EXPECT_TRUE(confirmed.back().empty());
    EXPECT_EQ(confirmed.size(), 4u);
}

TEST_F(MacroRecorderTest, KeyEventsWhileAnActionIsEditedAreNotRecorded) {
    recorder.load({down(kA, 20)});
    recorder.start();
    recorder.keyDown(kKeyB, kB);
    recorder.insertAfter(1); // releases B first
    recorder.keyDown(kKeyA, kA);
    // The new action follows the card it was asked after; B's release was appended first.
    EXPECT_EQ(recorder.actions(),
              (std::vector<MacroAction>{down(kA, 20), down(kB, 0), up(0, 100), up(kB, 10)}));
    // Finishing an edit confirms the list only when no recording is running; here the confirmation
    // is left to the end of the recording.
    recorder.finishEdit(down(kA, 5));
    EXPECT_TRUE(confirmed.empty()); // still recording
}

} // namespace
} // namespace vantrel
