// The macro store reads no more actions than the keyboard's own action budget allows: a header
// that claims more than is left of it is refused before its pages are read.

#include "device/link_fixture.h"
#include "features/macros/macro_store.h"
#include "protocol/error.h"
#include "support/bytes.h"

#include <set>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

constexpr qint64 kAnswerDelay = 3;

class MacroBudgetTest : public LinkTest {
protected:
    void SetUp() override { connect(); }

    // Every slot's header claims `actNum` actions; pages are answered with one action each.
    void claimActions(int actNum) {
        keyboard->answerWith([actNum](const Bytes& written) -> std::vector<ScriptedAnswer> {
            if (written[1] == 1)
                return {{reportOf(
                             {7, 1, written[2], 1, lowByte(actNum), lowByte(actNum >> 8), 1, 0, 0}),
                         kAnswerDelay}};
            return {{reportOf({7, 3, written[2], written[3], 4, 0, 0x0A, 0x80}), kAnswerDelay}};
        });
    }

    // The slots whose pages were asked for.
    std::set<int> slotsWithPagesRead() const { return fieldsWritten(7, 3, 2); }

    MacroStore store{sdk};
};

TEST_F(MacroBudgetTest, HeadersClaimingMoreThanTheBudgetAreRefusedBeforeTheirPages) {
    // Three slots of 15 actions against a budget of 30: the third does not fit.
    claimActions(15);
    const auto error = errorOf(clock, store.getMacroAllData(3, 30));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), ErrorKind::BadAnswer);
    EXPECT_NE(error->text().find("macro 2 holds 15 actions, more than the 0 it has room for"),
              std::string::npos)
        << error->text();
    EXPECT_EQ(slotsWithPagesRead(), (std::set<int>{0, 1}));
    EXPECT_TRUE(store.macroData().empty()); // nothing half read is kept
}

TEST_F(MacroBudgetTest, WithoutABudgetTheDefaultOf960Holds) {
    claimActions(961);
    const auto error = errorOf(clock, store.getMacroAllData(0, 0));
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->text().find("more than the 960"), std::string::npos) << error->text();
    EXPECT_TRUE(slotsWithPagesRead().empty());

    claimActions(60); // 16 slots of 60 fill the 960 exactly
    finish(clock, store.getMacroAllData(0, 0));
    ASSERT_EQ(store.macroData().size(), 16u);
    EXPECT_EQ(store.macroData()[15].actions.size(), 60u);
}

} // namespace
} // namespace vantrel::test
