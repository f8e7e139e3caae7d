// The switch-type reconciliation: a document whose switches come from the web service ("v2")
// imported into a keyboard that lists its own ("v1"), and the other way round.

#include "features/config_transfer/import_plan.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::config;

namespace {

// Builds a document and a keyboard target with one key each, runs planImport on the pair and
// compares the planned travel record with the expected one. Both helpers use the same pid, vid,
// row and column, so the cases differ only in the two status texts and the switch fields of the
// records.
TravelRecord travel(int axis, int v2Id, int coefficient, int rangeMax) {
    TravelRecord t;
    t.normalPress = 1.2;
    t.axis = axis;
    t.axisV2Id = v2Id;
    t.axisCoefficient = coefficient;
    t.axisRangeMax = rangeMax;
    return t;
}

ConfigDocument oneKeyDocument(const QString& status, TravelRecord t) {
    ConfigDocument document;
    document.system.isAxisStatus = status;
    document.system.pid = 0x1234;
    document.system.vid = 0x5678;
    KeyRecord key;
    key.row = 2;
    key.col = 3;
    key.performance = t;
    document.keyboards = {{DocumentKey{key, true}}};
    document.macro = std::vector<MacroSlot>{};
    return document;
}

ImportTarget targetWith(const QString& status, TravelRecord current) {
    ImportTarget target;
    target.isAxisStatus = status;
    target.pid = 0x1234;
    target.vid = 0x5678;
    KeyRecord key;
    key.row = 2;
    key.col = 3;
    key.performance = current;
    key.keyValue = 4;
    target.currentKeys = {key};
    return target;
}

TEST(SwitchReconciliation, EachKeyTakesTheSwitchFieldsTheKeyboardUnderstands) {
    const TravelRecord fromService = travel(0, 301, 12, 3500);
    const TravelRecord ownList = travel(4, 0, 0, 0);
    struct Case {
        const char* what;
        QString document;
        TravelRecord imported;
        QString keyboard;
        TravelRecord current;
        TravelRecord expected;
    };
    // With differing statuses the switch fields come from the keyboard: a document key with 0,
    // 301, 12, 3500 meeting a current 4, 0, 0, 0 is planned as 4, 0, 0, 0. With equal statuses, or
    // an empty one in the document, the document's fields stay, so 301 replaces the current 7.
    const std::vector<Case> cases = {
        {"v2 into v1", "v2", fromService, "v1", ownList, travel(4, 0, 0, 0)},
        {"v1 into v2", "v1", ownList, "v2", fromService, travel(0, 301, 12, 3500)},
        {"same status", "v2", fromService, "v2", travel(0, 7, 1, 4000), fromService},
        {"document status unknown", "", fromService, "v1", ownList, fromService},
    };
    for (const Case& c : cases) {
        const ImportPlan plan =
            planImport(oneKeyDocument(c.document, c.imported), targetWith(c.keyboard, c.current));
        // These two assertions have to stop the test, since the lines after them read keys[0] and
        // dereference its optional record.
        ASSERT_EQ(plan.keys.size(), 1u) << c.what;
        ASSERT_TRUE(plan.keys[0].performance.has_value()) << c.what;
        EXPECT_EQ(*plan.keys[0].performance, c.expected) << c.what;
        EXPECT_EQ(plan.keys[0].performance->normalPress, 1.2) << c.what << ": travels stand";
    }
}

} // namespace
