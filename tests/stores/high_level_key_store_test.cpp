// The advanced key store over a virtual keyboard: the entries a key keeps per type, what NONE
// and unknown answers do, a refresh that fails part-way, and the writes and the delete.

#include "store_bench.h"

#include "protocol/error.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Requests to this class start {6, 1 or 2, row, col}: the class, read or write, then the key's
// position. The tests match such prefixes, so {6, 1} alone stands for a read of any key.
constexpr std::uint8_t kHigherKeyClass = 6;
constexpr std::uint8_t kRead = 1;
constexpr std::uint8_t kWrite = 2;
constexpr int kKeyA = 4;
constexpr int kKeyD = 7;

// Each test starts connected and with the layout of layer 0 loaded, because the store keeps its
// entries inside the key records of that layout.
class HighLevelKeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
        bench.run(keyboard().getKeyLayout(0, &store()));
    }

    HighLevelKeyStore& store() { return bench.session->highLevelKey(); }
    KeyboardStore& keyboard() { return bench.session->keyboard(); }
    // The pointer is dereferenced unchecked, so row and col must be on the map. A test that
    // compares before and after has to copy the result rather than hold the reference.
    const AdvancedKeys& keyAt(int row, int col) {
        return vantrel::keyAt(keyboard().keyboardLayout(), row, col)->advancedKeys;
    }

    StoreBench bench{"vantrel75"};
};

TEST_F(HighLevelKeyStoreTest, AKeyKeepsTheEntryOfEveryTypeReadAndOnlyTheOneInForceCounts) {
    bench.run(store().setDks(2, 3, {kKeyA, 0, 0, 0}, {1, 0, 0, 0}, 1.5, 3.0));
    ASSERT_EQ(keyAt(2, 3).advancedType, 1);
    ASSERT_NE(keyAt(2, 3).currentAs<HigherKeyDks>(), nullptr);
    EXPECT_EQ(keyAt(2, 3).currentAs<HigherKeyDks>()->dbs, (std::array<double, 2>{1.5, 3.0}));

    bench.run(store().setMT(2, 3, {kKeyA, kKeyD}, 200));
    const AdvancedKeys& key = keyAt(2, 3);
    EXPECT_EQ(key.advancedType, 3);
    // currentAs answers only for the type in force, so it is null for DKS although entry(1) is
    // still there.
    EXPECT_EQ(key.currentAs<HigherKeyDks>(), nullptr);
    ASSERT_NE(key.currentAs<HigherKeyMt>(), nullptr);
    EXPECT_EQ(key.currentAs<HigherKeyMt>()->kcs, (std::array<int, 2>{kKeyA, kKeyD}));
    // The stale DKS entry lingers (a whole configuration's export carries it).
    ASSERT_NE(key.entry(1), nullptr);
    EXPECT_EQ(key.entry(1)->record.mode(), 1);
    // The entry carries the code of the key it sits on, not one of the codes bound by the
    // function.
    EXPECT_EQ(key.entry(3)->keyValue, vantrel::keyAt(keyboard().keyboardLayout(), 2, 3)->keyValue);
}

TEST_F(HighLevelKeyStoreTest, NoneAndUnknownAnswersLeaveTheKeyWithoutAFunctionInForce) {
    struct Case {
        const char* what;
        // A callback, because the answer must be arranged after the loop has put a toggle in
        // force; set up earlier, the setTGL write would come after it.
        std::function<void()> makeKeyboardAnswer;
    };
    const std::vector<Case> cases = {
        {"none", [this] { bench.run(bench.sdk->higherKeyController().setHigherKeyNONE(2, 3)); }},
        {"type 8",
         [this] {
             // The last byte is the type: every read of key (2, 3) now reports 8. The replacement
             // is not taken back, so this case stands last.
             bench.keyboard()->answerInstead({kHigherKeyClass, kRead, 2, 3},
                                             {kHigherKeyClass, kRead, 2, 3, 8});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from type 4 in force, so that the 0 checked below can only come from
        // the refresh.
        bench.run(store().setTGL(2, 3, kKeyA));
        ASSERT_EQ(keyAt(2, 3).advancedType, 4);
        ASSERT_EQ(keyAt(2, 3).currentAs<HigherKeyTgl>()->time, 0) << "written as 0";

        c.makeKeyboardAnswer();
        bench.run(store().getHighLevelKeys());

        // Showing the earlier function would offer to edit what the keyboard no longer holds.
        EXPECT_EQ(keyAt(2, 3).advancedType, 0);
        EXPECT_FALSE(keyAt(2, 3).has_value());
        EXPECT_NE(keyAt(2, 3).entry(4), nullptr);
    }
}

TEST_F(HighLevelKeyStoreTest, ARefreshThatFailsKeepsWhatTheEarlierReadsBrought) {
    // Written through the controller and not the store, so the store learns of both keys only by
    // the refresh.
    HigherKeyController& keys = bench.sdk->higherKeyController();
    bench.run(keys.setHigherKeyTGL(1, 2, HigherKeyTgl{kKeyA, 0}));
    bench.run(keys.setHigherKeyTGL(4, 1, HigherKeyTgl{kKeyD, 0}));
    // Answers that do not repeat the key's position are not answers: reads of row 3 time out.
    bench.keyboard()->answerInstead({kHigherKeyClass, kRead, 3}, {0x55});

    // The refresh goes through the rows in order: row 1 is read, row 3 times out and row 4 is
    // never reached. Key (1, 2) therefore shows its toggle, while (4, 1) stays at 0.
    EXPECT_EQ(failureOf(bench.clock, store().getHighLevelKeys()), "timeout");

    EXPECT_EQ(keyAt(1, 2).advancedType, 4);
    EXPECT_EQ(keyAt(4, 1).advancedType, 0);
}

TEST_F(HighLevelKeyStoreTest, APositionWithoutACodeIsNeverRead) {
    // Only the store's copy loses the code; the keyboard still has one at (2, 3).
    KeyboardLayout layout = keyboard().keyboardLayout();
    vantrel::keyAt(layout, 2, 3)->keyValue = 0;
    keyboard().setKeyboardLayout(layout);
    bench.keyboard()->clearTraffic();

    bench.run(store().getHighLevelKeys());

    const auto requests = requestsTo(*bench.keyboard());
    EXPECT_EQ(countOf(requests, {kHigherKeyClass, kRead, 2, 3}), 0);
    // Guards the check above, which a refresh that reads nothing would also pass.
    EXPECT_GT(countOf(requests, {kHigherKeyClass, kRead}), 0);
}

TEST_F(HighLevelKeyStoreTest, AnSocdPairIsSeenFromEachKey) {
    // One call writes both keys and gives a result for each. The second key gets the mirrored
    // record: mode 2 instead of 1, and the codes {7, 4} instead of {4, 7}.
    const SocdWriteResults results = bench.run(store().setSocd(3, 1, 3, 3, {kKeyA, kKeyD}, 1, 0));
    ASSERT_TRUE(results[0].ok && results[1].ok);
    ASSERT_NE(keyAt(3, 1).currentAs<HigherKeySocd>(), nullptr);
    ASSERT_NE(keyAt(3, 3).currentAs<HigherKeySocd>(), nullptr);
    EXPECT_EQ(keyAt(3, 1).currentAs<HigherKeySocd>()->socdMode, 1);
    EXPECT_EQ(keyAt(3, 3).currentAs<HigherKeySocd>()->socdMode, 2);
    EXPECT_EQ(keyAt(3, 3).currentAs<HigherKeySocd>()->kcs, (std::array<int, 2>{kKeyD, kKeyA}));
}

TEST_F(HighLevelKeyStoreTest, DeleteWritesNoneAndEmptiesTheRecordWithoutReadingBack) {
    bench.run(store().setEnd(2, 3, {kKeyA, kKeyD}, 10));
    bench.keyboard()->clearTraffic();

    bench.run(store().deleteHighLevelKey(2, 3));

    const auto requests = requestsTo(*bench.keyboard());
    // A read back would make this two requests.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(startsWith(requests[0], {kHigherKeyClass, kWrite, 2, 3, 0}));
    // Unlike a NONE found by a refresh, a delete drops the lingering entries too.
    EXPECT_EQ(keyAt(2, 3), AdvancedKeys{});
}

TEST_F(HighLevelKeyStoreTest, AFailedMptWriteYieldsNothingAndKeepsTheCopy) {
    // A copy, since a reference would follow the store and compare the key with itself.
    const AdvancedKeys before = keyAt(2, 3);
    bench.keyboard()->stayQuietFor(100);
    // The failed write ends in an empty result here, not in a thrown error.
    EXPECT_FALSE(bench.run(store().setMpt(2, 3, {kKeyA, 0, 0}, {0.5, 1.0, 1.5})).has_value());
    EXPECT_EQ(keyAt(2, 3), before);
}

} // namespace
