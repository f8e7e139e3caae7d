// Whole macros written through the macro store over a virtual keyboard: the action count of all
// slots together, and the shared action budget checked before anything is sent, the edited
// slot's own previous length deducted.

#include "store_bench.h"

#include "features/macros/macro_budget.h"
#include "protocol/error.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr std::uint8_t kMacroClass = 7;
constexpr std::uint8_t kSetMacroMode = 2;
constexpr std::uint8_t kSetMacro = 4;
constexpr int kBudget = 960;

// Each code appears as a pair, first with 1 and then with 0: entries 0 and 1 use code 4, entries
// 38 and 39 use 23, and entry 40 starts again at 4. The same count gives the same list, so a test
// can rebuild what it wrote and compare.
std::vector<MacroAction> actionsOf(int count) {
    std::vector<MacroAction> actions;
    for (int i = 0; i < count; ++i)
        actions.push_back(MacroAction{i % 2 == 0 ? 1 : 0, 10, 4 + (i / 2) % 20});
    return actions;
}

MacroModeRecord headerOf(int slot, int actNum = 0) {
    MacroModeRecord header;
    header.macroId = slot;
    header.actNum = actNum;
    header.valid = true;
    header.repNum = 1;
    return header;
}

class MacroStoreWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true)));
        // Slot 0 holds 950 actions, slot 3 holds 0 and slot 5 none read yet.
        bench.run(bench.sdk->macroController().writeMacro(headerOf(0, 950), actionsOf(950)));
        // The seeding above goes through the controller, past the store, so the store knows of the
        // 950 actions only after this read.
        bench.run(store().getMacroAllData(16, kBudget));
        ASSERT_EQ(store().macroData().size(), 16u);
        ASSERT_EQ(store().slot(0)->header.actNum, 950);
    }

    MacroStore& store() { return bench.session->macro(); }

    // The argument is the length of the request list noted before the step under test, so the
    // traffic must not be cleared in between. Only the two writing commands count; reads made by
    // the store do not.
    long macroWritesSince(std::size_t first) {
        const std::vector<Bytes> requests = requestsTo(*bench.keyboard());
        const std::vector<Bytes> later(requests.begin() + long(first), requests.end());
        return countOf(later, {kMacroClass, kSetMacroMode}) +
               countOf(later, {kMacroClass, kSetMacro});
    }

    // What the store's write throws, if anything.
    std::optional<Error> writeFailure(int slot, int count) {
        // The header goes in with a count of 0, so the length checked against the budget has to
        // come from the action list. An empty result means the write was accepted.
        try {
            bench.run(store().writeMacro(headerOf(slot), actionsOf(count), kBudget));
        } catch (const Error& e) {
            return e;
        }
        return std::nullopt;
    }

    StoreBench bench{"vantrel75"};
};

TEST_F(MacroStoreWriteTest, TheActionsInUseAreTheSumOverEverySlot) {
    EXPECT_EQ(store().currentMacroNum(), 950);
    // This write also bypasses the store, so the sum becomes 950 + 7 = 957 only after the next
    // full read.
    bench.run(bench.sdk->macroController().writeMacro(headerOf(3, 7), actionsOf(7)));
    bench.run(store().getMacroAllData(16, kBudget));
    EXPECT_EQ(store().currentMacroNum(), 957);
}

TEST_F(MacroStoreWriteTest, AMacroOverTheBudgetIsRefusedBeforeAnythingIsSent) {
    // The total number of requests is compared, not only the macro writes, so a refusal may not
    // even cost a read.
    const std::size_t before = requestsTo(*bench.keyboard()).size();
    const std::optional<Error> refused = writeFailure(1, 20); // 950 + 20 > 960
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind(), ErrorKind::BadInput);
    EXPECT_EQ(refused->text(), macroBudgetRefusal(kBudget));
    EXPECT_NE(refused->text().find("960"), std::string::npos);
    EXPECT_EQ(requestsTo(*bench.keyboard()).size(), before);
    EXPECT_EQ(store().currentMacroNum(), 950);
    EXPECT_EQ(store().slot(1)->header.actNum, 0);
}

TEST_F(MacroStoreWriteTest, ASlotEditedInPlaceKeepsTheRoomItHolds) {
    struct Case {
        int slot;
        int count;
        bool fits;
    };
    // In order: slot 0 grows to the whole budget, then shrinks to leave slot 1 room for 20.
    const Case cases[] = {{0, 960, true}, {0, 961, false}, {1, 1, false},
                          {0, 940, true}, {1, 21, false},  {1, 20, true}};
    for (const Case& c : cases) {
        const std::size_t before = requestsTo(*bench.keyboard()).size();
        const bool failed = writeFailure(c.slot, c.count).has_value();
        EXPECT_EQ(!failed, c.fits) << c.slot << " " << c.count;
        EXPECT_EQ(macroWritesSince(before) > 0, c.fits) << c.slot << " " << c.count;
    }
    // The store holds what was written: 940 in slot 0 and 20 in slot 1.
    EXPECT_EQ(store().currentMacroNum(), 960);
    // The stored list may be padded beyond the macro's length, so it is cut down by the header's
    // count before the comparison.
    EXPECT_EQ(editableActions(store().slot(1)->actions, store().slot(1)->header.actNum),
              actionsOf(20));
}

TEST(MacroBudget, ReadActionsHideThePaddingOfTheLastPage) {
    // The count of 3 covers the first three entries, and the all-zero one among them is dropped as
    // well, which leaves two. A count of 0 gives an empty list whatever was read.
    const std::vector<MacroAction> read{{1, 10, 4}, {0, 0, 0}, {0, 10, 4}, {0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(editableActions(read, 3), (std::vector<MacroAction>{{1, 10, 4}, {0, 10, 4}}));
    EXPECT_TRUE(editableActions(read, 0).empty());
    // A budget of 0 stands for none given and falls back to 960; other values, such as 1600, are
    // used as they are.
    EXPECT_EQ(macroActionBudget(0), 960);
    EXPECT_EQ(macroActionBudget(1600), 1600);
}

} // namespace
