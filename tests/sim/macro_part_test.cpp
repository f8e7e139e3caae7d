// Macros on the virtual keyboard: whole macros through the facade, the action budget, profiles,
// factory reset, and the raw answers to odd requests.

#include "keyboard_flow.h"
#include "protocol/enums.h"
#include "protocol/macro_protocol.h"
#include "sim_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vantrel {
namespace {

// The facade connected to a virtual keyboard, in virtual time.
class MacroFlow : public ::testing::Test {
protected:
    // Runs the whole upload to its end in virtual time. The result carries the echoed header and
    // one entry for each page sent, so a test can count pages without searching the traffic.
    MacroWriteResult write(const MacroModeRecord& header, const std::vector<MacroAction>& actions) {
        return flow.run(sdk.macroController().writeMacro(header, actions));
    }
    MacroContent read(int macroId) { return flow.run(sdk.macroController().readMacro(macroId)); }
    MacroModeRecord setHeader(const MacroModeRecord& header) {
        return flow.run(sdk.macroController().setMacroMode(header));
    }
    // Asks the keyboard again instead of using the answer to a set, because a header that was
    // turned down is still echoed unchanged.
    int actNumOf(int macroId) {
        return flow.run(sdk.macroController().getMacroMode(macroId)).actNum;
    }
    int budget() const { return keyboard->state().model.keys.macroActionBudget; }

    // Has to stay the first member: sdk and keyboard below are initialised from it, and members
    // are built in order of declaration.
    test::KeyboardFlow flow{"vantrel75"};
    DeviceSdk& sdk = flow.sdk;
    std::shared_ptr<sim::VirtualKeyboard> keyboard = flow.keyboard;
};

// The seed shifts the second and third values, so two lists of different seeds cannot be confused.
// With seed 50, action 3 is {1, 63, 57}. The modulo keeps the third value between 4 and 203.
std::vector<MacroAction> actions(int count, int seed = 0) {
    std::vector<MacroAction> list;
    for (int i = 0; i < count; ++i)
        list.push_back({i % 2, 10 + i + seed, 4 + (i + seed) % 200});
    return list;
}

// What a read yields: the actions, then zero words up to the end of the last page.
std::vector<MacroAction> asRead(std::vector<MacroAction> list) {
    // A page holds 15 actions, so 16 actions take two pages and grow to 30 entries. An empty list
    // needs no page and stays empty.
    list.resize(static_cast<std::size_t>(macroProtocol::macroPageCount(int(list.size())) *
                                         macroProtocol::kActionsPerPage));
    return list;
}

// Answers are logged in the same traffic, so only the direction to the keyboard is counted. The
// count runs from the last clearTraffic().
int requestsSent(const sim::VirtualKeyboard& keyboard) {
    int count = 0;
    for (const auto& record : keyboard.traffic())
        count += record.direction == sim::TrafficRecord::Direction::ToKeyboard;
    return count;
}

TEST_F(MacroFlow, MacrosReadBackWithTheirHeaderAndEveryPage) {
    struct Row {
        int actions;
        int pages;
    };
    // The counts sit on the page edges: 15 fill one page, 16 open a second and 31 a third, while 0
    // sends a header alone.
    const std::vector<Row> rows = {{0, 0}, {1, 1}, {15, 1}, {16, 2}, {31, 3}};
    for (std::size_t slot = 0; slot < rows.size(); ++slot) {
        const Row& row = rows[slot];
        SCOPED_TRACE(row.actions);
        // The row index doubles as the macro slot, so all five macros stay on the keyboard
        // together and share one budget: 0 + 1 + 15 + 16 + 31 = 63 actions.
        const MacroModeRecord header{int(slot), true, row.actions, 3, 1};
        const auto list = actions(row.actions);
        const MacroWriteResult written = write(header, list);
        EXPECT_EQ(written.header, header);
        ASSERT_EQ(written.pages.size(), std::size_t(row.pages));

        // Drops the write's own requests, so that the count below covers the read alone.
        keyboard->clearTraffic();
        const MacroContent content = read(int(slot));
        EXPECT_EQ(requestsSent(*keyboard), 1 + row.pages) << "header, then the pages it needs";
        EXPECT_EQ(content.header, header);
        EXPECT_EQ(content.actions, asRead(list));
    }
}

TEST_F(MacroFlow, HeadersBeyondTheBudgetAreEchoedButNotStored) {
    // Leaves exactly 10 actions free, which puts the limit for slot 1 between 10 and 11.
    EXPECT_EQ(setHeader({0, true, budget() - 10, 1, 0}).actNum, budget() - 10);
    const MacroModeRecord tooMany{1, true, 11, 1, 0};
    EXPECT_EQ(setHeader(tooMany), tooMany);
    EXPECT_EQ(actNumOf(1), 0);
    EXPECT_EQ(setHeader({1, true, 10, 1, 0}).actNum, 10);
    EXPECT_EQ(actNumOf(1), 10);
    // A slot's own previous length does not count against its rewrite.
    setHeader({0, true, budget() - 10, 1, 0});
    EXPECT_EQ(actNumOf(0), budget() - 10);
    // Slot 1 holds 10, so this header would bring the total to budget + 1. It is turned down and
    // the earlier header stays in place.
    setHeader({0, true, budget() - 9, 1, 0});
    EXPECT_EQ(actNumOf(0), budget() - 10);
    // Each profile has the whole budget.
    keyboard->state().profileSlot = 1;
    // Profile 0 is full by now, (budget - 10) + 10, so a total shared between profiles would leave
    // no room here.
    setHeader({0, true, budget(), 1, 0});
    EXPECT_EQ(actNumOf(0), budget());
}

TEST_F(MacroFlow, EachProfileHoldsItsOwnMacros) {
    const MacroModeRecord first{3, true, 16, 1, 0};
    // Same slot as the first macro but another length and seed, so a store shared by the profiles
    // would show in the reads below. 65535 is the largest value its two-byte field can carry.
    const MacroModeRecord second{3, true, 2, 65535, 4};
    write(first, actions(16));
    keyboard->state().profileSlot = 1;
    // A slot never written answers with its number and zeros. With no actions in the header no
    // page is requested, so the list is empty rather than padded.
    EXPECT_EQ(read(3), (MacroContent{{3, false, 0, 0, 0}, {}}));
    write(second, actions(2, 50));
    keyboard->state().profileSlot = 0;
    EXPECT_EQ(read(3), (MacroContent{first, asRead(actions(16))}));
    keyboard->state().profileSlot = 1;
    EXPECT_EQ(read(3), (MacroContent{second, asRead(actions(2, 50))}));
}

TEST_F(MacroFlow, FactoryResetEmptiesEveryProfileForItsScopesOnly) {
    const MacroModeRecord header{5, true, 3, 2, 1};
    for (const auto scope : {enums::RestoreScope::All, enums::RestoreScope::Macro,
                             enums::RestoreScope::HigherKey, enums::RestoreScope::Layout}) {
        SCOPED_TRACE(nameOf(scope));
        // Profile 2 is the current one when the reset runs and profile 0 is not, so the reset has
        // to reach beyond the current profile. Each pass writes both again, whatever the previous
        // scope cleared.
        for (int profile : {0, 2}) {
            keyboard->state().profileSlot = profile;
            write(header, actions(3));
        }
        keyboard->state().factoryReset(valueOf(scope));
        const bool cleared =
            scope == enums::RestoreScope::All || scope == enums::RestoreScope::Macro;
        for (int profile : {0, 2}) {
            keyboard->state().profileSlot = profile;
            EXPECT_EQ(read(5).header.actNum, cleared ? 0 : 3) << "profile " << profile;
        }
    }
}

using Exchange = test::KeyboardFlow::Exchange;

TEST(MacroAnswers, AreByteExactAndNeverStoreWhatTheKeyboardCannotHold) {
    // The rows run in order on one keyboard, and later rows depend on what earlier ones stored.
    // Numbers go low byte first: in 070202010200010000 the bytes 0200 mean two actions, which fit
    // on page 0, so page 1 lies past the header. Setting the count to 0 drops the page contents,
    // which is why the regrown macro reads back empty.
    const std::vector<Exchange> script = {
        {"header of slot 2", "070202010200010000", "070202010200010000"},
        {"its page 0", "0704020004000a8004000a00", "0704020004000a8004000a00"},
        {"header read", "070102", "070102010200010000"},
        {"page read", "07030200", "0703020004000a8004000a00"},
        {"a page past the header reads empty", "07030201", "07030201"},
        {"a page past the header is not written", "0704020105000a80", "0704020105000a80"},
        {"... and stays empty", "07030201", "07030201"},
        {"slot past the slot count", "0701ff", "0701ff"},
        {"unknown play mode", "070203010100010006", "070203010100010006"},
        {"... is not stored", "070103", "070103"},
        {"unknown sub-command", "070502", "0705"},
        {"no actions", "070202010000010000", "070202010000010000"},
        {"regrown", "070202010200010000", "070202010200010000"},
        {"... starts with empty pages", "07030200", "07030200"},
    };
    test::KeyboardFlow flow("vantrel108");
    flow.expectAnswers(script);
}

} // namespace
} // namespace vantrel
