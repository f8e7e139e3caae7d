// The refusals of the combination editor and the code it writes, without widgets.

#include "features/keys/key_combination.h"
#include "ui/custom_key/combination_rules.h"
#include "ui/custom_key/palette_layout.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

constexpr int kKeyA = 4;

// One request with the refusal expected for it; the name is printed on failure because the rows
// share one loop.
struct RefusalRow {
    const char* name;
    CombinationRequest request;
    CombinationRefusal refusal;
};

// Some rows break several rules at once, so the refusal that comes back shows which check runs
// first. A missing trigger wins over a missing key and missing modifiers. The row without an
// associated key is also marked as bound and still gets noKey, and a bound key without modifiers
// gets noModifier, so the bound check comes after both.
TEST(CombinationRules, RefusesInTheEditorsOrder) {
    const CombinationRefusal noTrigger{QStringLiteral("请先选择一个键盘按键作为触发键")};
    const CombinationRefusal noKey{QStringLiteral("请先选择一个关联按键")};
    const CombinationRefusal noModifier{
        QStringLiteral("请至少选择一个修饰键（如 Win、Shift、Ctrl、Alt）")};
    const CombinationRefusal bound{QStringLiteral("messages.isExistAdanceKey"), true};
    const RefusalRow rows[] = {
        {"nothing chosen", {false, std::nullopt, 0, false}, noTrigger},
        {"no trigger", {false, kKeyA, keys::kModCtrl, false}, noTrigger},
        {"no associated key", {true, std::nullopt, keys::kModCtrl, true}, noKey},
        {"all modifiers off", {true, kKeyA, 0, false}, noModifier},
        {"all modifiers off on a bound key", {true, kKeyA, 0, true}, noModifier},
        {"bound advanced key", {true, kKeyA, keys::kModCtrl, true}, bound},
    };
    for (const auto& row : rows) {
        const CombinationOutcome outcome = checkCombination(row.request);
        const auto* refusal = std::get_if<CombinationRefusal>(&outcome);
        // A null pointer means the request was accepted and the outcome holds a key code; the
        // assertion leaves the test before the pointer is read.
        ASSERT_NE(refusal, nullptr) << row.name;
        EXPECT_EQ(*refusal, row.refusal) << row.name;
    }
}

// The low byte of 0x1504 is kKeyA, 4, and the remaining 0x1500 comes from the modifiers. The text
// names Alt before Ctrl, whatever the order in the request.
TEST(CombinationRules, CtrlAltAIs0x1504) {
    const CombinationOutcome outcome =
        checkCombination({true, kKeyA, keys::kModCtrl | keys::kModAlt, false});
    ASSERT_TRUE(std::holds_alternative<keys::KeyCode>(outcome));
    EXPECT_EQ(std::get<keys::KeyCode>(outcome), 0x1504);
    EXPECT_EQ(keys::combinationText(0x1504), QStringLiteral("Alt+Ctrl+A"));
}

TEST(PaletteLayout, BlocksHoldEveryPlaceWithItsSize) {
    EXPECT_EQ(paletteMainBlock().size(), 77U);
    EXPECT_EQ(paletteNavigationBlock().size(), 18U);
    EXPECT_EQ(paletteKeypadBlock().size(), 14U);
    EXPECT_EQ(paletteKeypadColumn().size(), 3U);
    const std::pair<int, int> widths[] = {{4, 50},   {9999, 25}, {42, 106},  {43, 78},   {49, 78},
                                          {57, 93},  {40, 118},  {225, 118}, {229, 146}, {224, 80},
                                          {228, 80}, {44, 314},  {98, 102}};
    for (const auto& [code, width] : widths)
        EXPECT_EQ(paletteKeyWidth(code), width) << code;
    // 102 is two heights of 50 plus 2.
    EXPECT_EQ(paletteKeyHeight(87), 102);
    EXPECT_EQ(paletteKeyHeight(88), 102);
    EXPECT_EQ(paletteKeyHeight(86), 50);
    EXPECT_FALSE(isPickablePaletteCode(kPaletteSpacer));
    EXPECT_FALSE(isPickablePaletteCode(kPaletteEmpty));
}

} // namespace
} // namespace vantrel::ui
