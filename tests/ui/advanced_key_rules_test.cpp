// The advanced key page's rules without widgets: menu and card gates, the editors' save checks,
// the "basic characters only" rule, how a stored pair opens, and the demonstrations' SOCD
// outcomes.

#include "features/keys/key_code.h"
#include "ui/advanced_keys/advanced_key_rules.h"
#include "ui/advanced_keys/demo_script.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantrel::ui::advanced {
namespace {

bool containsCode(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST(AdvancedKeyRules, RapidStrikeIsOfferedFrom109Only) {
    EXPECT_EQ(typeMenu(false), (QStringList{"socd", "dks", "mpt", "mt", "tgl", "end"}));
    EXPECT_EQ(typeMenu(true).size(), 7);
    EXPECT_EQ(typeMenu(true).last(), QStringLiteral("rs"));
    EXPECT_EQ(menuLabelKey(QStringLiteral("rs")), QStringLiteral("messages.highKeyMenuRs"));
}

TEST(AdvancedKeyRules, CharacterCardsFollowTheTypeAndTheDksGate) {
    struct Case {
        const char* type;
        bool dksExtras;
        std::vector<std::size_t> sizes; // codes per card, in order
    };
    const std::vector<Case> cases = {
        {"dks", false, {49, 50}},    // extended list B, no mouse characters below 1.1.3.0
        {"dks", true, {49, 57, 12}}, // list A and the mouse card from 1.1.3.0
        {"end", true, {49, 50}},     // END always takes list B
        {"socd", false, {49, 57}},   {"mt", false, {49, 57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.dksExtras ? " new" : " old"));
        const auto cards = characterCards(QString::fromLatin1(c.type), c.dksExtras);
        ASSERT_EQ(cards.size(), c.sizes.size());
        for (std::size_t i = 0; i < cards.size(); ++i)
            EXPECT_EQ(cards[i].codes.size(), c.sizes[i]);
    }
    // List B is list A without the modifiers 224-230.
    EXPECT_TRUE(containsCode(extendedCharactersA(), 224));
    EXPECT_FALSE(containsCode(extendedCharactersB(), 224));
    EXPECT_EQ(basicCharacters().front(), 4);
    EXPECT_FALSE(containsCode(basicCharacters(), 40)); // Enter to Space are not basic characters
}

TEST(AdvancedKeyRules, SaveChecksRefuseBeforeAnythingIsWritten) {
    EXPECT_EQ(checkMpt({{4, 0, 0}, {1.0, 1.0, 1.5}}), SaveCheck::InvalidDepthValues);
    EXPECT_EQ(checkMpt({{4, 0, 0}, {1.0, 1.2, 1.5}}), SaveCheck::Write);
    EXPECT_EQ(checkMpt({{0, 0, 0}, {1.0, 1.0, 1.5}}), SaveCheck::AtLeastOneKey);
    EXPECT_EQ(checkPair({{4, 7}, 0, 0}, 1), SaveCheck::TwoKeys);
    EXPECT_EQ(checkPair({{4, 0}, 0, 0}, 2), SaveCheck::HaveTwoKeys);
    EXPECT_EQ(checkPair({{4, 7}, 0, 0}, 2), SaveCheck::Write);
    // DKS travels are not compared: a first travel above the second is written as set.
    EXPECT_EQ(checkDks({{4, 0, 0, 0}, {1, 0, 0, 0}, 3.0, 1.0}), SaveCheck::Write);
    EXPECT_EQ(checkTgl({0, 200}), SaveCheck::AtLeastOneKey);
    EXPECT_EQ(checkEnd({{0, 0}, 0}), SaveCheck::AtLeastOneKey);
    EXPECT_EQ(checkMt({{0, 5}, 200}), SaveCheck::Write);
    EXPECT_EQ(toastKeyOf(SaveCheck::HaveTwoKeys),
              QStringLiteral("messages.setAdvancedSelectHaveTwoKeys"));
}

TEST(AdvancedKeyRules, OnlyKeysHoldingBasicCharactersTakeAnAdvancedFunction) {
    constexpr int kMute = 8418;
    EXPECT_TRUE(allBindable({4, 224}));
    EXPECT_FALSE(allBindable({4, kMute}));
    EXPECT_FALSE(allBindable({int(keys::kMacroBase)}));
}

TEST(AdvancedKeyRules, TheSecondKeyOfAnAPriorityPairOpensAsBPriority) {
    // Key B's own record names key A as partner, lists its own code first and holds 2.
    AdvancedKeys keyB;
    keyB.bind(HigherKeyRecord{3, 3, HigherKeySocd{3, 1, {7, 4}, 10, 2}}, 7);
    EditorModels models;
    EXPECT_EQ(models.fillFrom(keyB), QStringLiteral("socd"));
    EXPECT_EQ(models.socd.mode, 2);
    EXPECT_EQ(models.socd.kcs, (std::array<int, 2>{7, 4}));
    EXPECT_EQ(models.socd.delay, 10);
    EXPECT_EQ(pairSelection(3, 3, keyB), (QStringList{"3-3", "3-1"}));
}

TEST(AdvancedKeyRules, PlainKeyClicksPrepareEachModelAsDocumented) {
    EditorModels models;
    EXPECT_DOUBLE_EQ(models.dks.db, 1.4); // until the first click
    models.prepareNew(QStringLiteral("dks"), 4, {});
    EXPECT_DOUBLE_EQ(models.dks.db, 1.5);
    models.prepareNew(QStringLiteral("mpt"), 4, {});
    EXPECT_EQ(models.mpt.dks, (std::array<int, 3>{4, 0, 0}));
    models.prepareNew(QStringLiteral("socd"), 4, {4});
    EXPECT_EQ(models.socd.kcs, (std::array<int, 2>{4, 0}));
    const std::vector<SelectedKey> keys = {{1, 1, 4, 6}, {1, 2, 5, 0}, {1, 3, 6, 7}};
    const auto kept = withoutPairKeys(keys, 6);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].code, 5);
}

TEST(AdvancedKeyRules, ANoticeRepeatsAtMostOncePer800Ms) {
    NoticeLimit limit;
    EXPECT_TRUE(limit.allow(0));
    EXPECT_FALSE(limit.allow(799));
    EXPECT_TRUE(limit.allow(800));
}

TEST(AdvancedKeyDemo, SocdVariantsResolveBothKeysHeldAsTheirModes) {
    struct Case {
        int mode;
        bool bLast;
        int out;
    };
    const std::vector<Case> cases = {
        {0, true, 2}, {0, false, 1}, {1, true, 1}, {2, false, 2}, {3, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(demo::socdOutput(c.mode, true, true, c.bLast), c.out) << c.mode;
    EXPECT_EQ(demo::socdOutput(3, true, false, false), 1);
}

TEST(AdvancedKeyDemo, DksTriggerPointsLightAsTheTravelPassesThem) {
    bool sawPoint1Only = false;
    bool sawBoth = false;
    for (int ms = 0; ms < demo::loopMs(QStringLiteral("dks")); ms += 20) {
        const demo::Frame frame = demo::frameAt(QStringLiteral("dks"), 0, ms);
        ASSERT_EQ(frame.markers.size(), 2u);
        const double travel = frame.travelMm[0];
        EXPECT_EQ(frame.markers[0].passed, travel >= 1.5);
        EXPECT_EQ(frame.markers[1].passed, travel >= 3.0);
        sawPoint1Only = sawPoint1Only || (frame.markers[0].passed && !frame.markers[1].passed);
        sawBoth = sawBoth || frame.markers[1].passed;
    }
    EXPECT_TRUE(sawPoint1Only);
    EXPECT_TRUE(sawBoth);
    // The loop repeats.
    EXPECT_EQ(demo::frameAt(QStringLiteral("dks"), 0, 100).travelMm,
              demo::frameAt(QStringLiteral("dks"), 0, 100 + demo::loopMs("dks")).travelMm);
}

} // namespace
} // namespace vantrel::ui::advanced
