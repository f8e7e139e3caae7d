/*
 * Checks the rules that turn an edit of a travel field into what is shown and what is written,
 * without any widget. Each table row feeds one value to a rule. In the resulting TravelEdit the
 * first number goes into the field and the second to the keyboard; a missing number means that
 * side is left alone.
 */
#include "ui/performance/travel_edit_rules.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

struct StepCase {
    std::optional<double> value;
    double step;
};

// The step is the place of the last decimal in use, but at most 0.1: 1.234 gives 0.001, 0.25 gives
// 0.01, and 2.0 or an empty field gives 0.1.
TEST(TravelEditRules, StepFollowsTheDecimalsOfTheValue) {
    const StepCase cases[] = {
        {std::nullopt, 0.1}, {0.0, 0.1}, {0.005, 0.001}, {0.009, 0.001}, {0.05, 0.01},
        {0.099, 0.01},       {2.0, 0.1}, {1.0, 0.1},     {0.25, 0.01},   {1.234, 0.001},
        {0.5, 0.1},          {3.3, 0.1}, {0.1, 0.1},     {0.12, 0.01},   {1.2, 0.1},
    };
    for (const StepCase& c : cases)
        EXPECT_DOUBLE_EQ(adaptiveStep(c.value), c.step) << c.value.value_or(-1);
}

enum class Event { Changed, Left };

struct EditCase {
    const char* what;
    Event event;
    std::optional<double> value;
    TriggerBounds bounds;
    TravelEdit expected;
};

TEST(TravelEditRules, TriggerFieldsKeepTheirBounds) {
    const TriggerBounds actuation{.lowest = 0.001, .upper = 4.0};
    const TriggerBounds rapid{.lowest = 0.01, .upper = 4.0};
    // Only 0 waits for the field to be left. Another value below the lowest bound is raised at
    // once, so 0.005 becomes 0.01 for rapid trigger.
    const EditCase cases[] = {
        {"typed above the bound: shows the bound, writes nothing",
         Event::Changed,
         5.0,
         actuation,
         {4.0, std::nullopt}},
        {"then left at the bound: writes it", Event::Left, 4.0, actuation, {4.0, 4.0}},
        {"left above the bound", Event::Left, 5.0, actuation, {4.0, 4.0}},
        {"0 typed: nothing", Event::Changed, 0.0, actuation, {}},
        {"0 left: the smallest travel", Event::Left, 0.0, actuation, {0.001, 0.001}},
        {"left empty: the smallest travel", Event::Left, std::nullopt, actuation, {0.001, 0.001}},
        {"inside: shown and written", Event::Changed, 1.5, actuation, {1.5, 1.5}},
        {"below the precision, left", Event::Left, 0.005, rapid, {0.01, 0.01}},
        {"below the precision, changed", Event::Changed, 0.005, rapid, {0.01, 0.01}},
        {"more than three decimals are rounded", Event::Changed, 1.2345, rapid, {1.235, 1.235}},
    };
    for (const EditCase& c : cases) {
        // A Changed row must have a value because it is dereferenced here; only Left rows may be
        // empty.
        const TravelEdit edit = c.event == Event::Changed ? triggerValueChanged(*c.value, c.bounds)
                                                          : triggerFieldLeft(c.value, c.bounds);
        EXPECT_EQ(edit, c.expected) << c.what;
    }
}

// Unlike a trigger travel, 0 is valid and written straight away. A typed 1.5 changes neither field
// nor keyboard until the field is left.
TEST(TravelEditRules, DeadZonesRunFromZeroToOneMillimetre) {
    struct Case {
        const char* what;
        Event event;
        std::optional<double> value;
        TravelEdit expected;
    };
    const Case cases[] = {
        {"1.5 typed: nothing", Event::Changed, 1.5, {}},
        {"1.5 left: 1", Event::Left, 1.5, {1.0, 1.0}},
        {"negative typed: 0", Event::Changed, -0.2, {0.0, 0.0}},
        {"negative left: 0", Event::Left, -0.2, {0.0, 0.0}},
        {"empty left: 0", Event::Left, std::nullopt, {0.0, 0.0}},
        {"0 is a dead zone like any other", Event::Changed, 0.0, {0.0, 0.0}},
        {"inside", Event::Changed, 0.35, {0.35, 0.35}},
    };
    for (const Case& c : cases) {
        const TravelEdit edit =
            c.event == Event::Changed ? deadZoneChanged(*c.value) : deadZoneFieldLeft(c.value);
        EXPECT_EQ(edit, c.expected) << c.what;
    }
}

} // namespace
} // namespace vantrel::ui
