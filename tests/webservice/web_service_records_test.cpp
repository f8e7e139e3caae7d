// Reading the service's records: odd input reads as empty, never as a failure.

#include "features/webservice/web_service_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace vantrel::webservice {
namespace {

// Feeds malformed JSON to the readers for switches, groups and firmware packs, and checks that
// they return defaults or leave entries out where a stricter reader would fail. The json helper
// supplies their input and turns text that is neither an array nor an object into an empty object.
// The last test fills a FirmwarePack by hand, as it concerns only the pack's own decisions.
QJsonValue json(const char* text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

TEST(WebServiceRecords, OddFieldsReadAsEmptyAndOddEntriesAreSkipped) {
    // Of four entries, 5 and null are dropped and the two objects stay. Text "7" reads as 7 and
    // the number 3.4 as "3.4", while wrong types and 1e30, too large for an int, leave the
    // defaults.
    const auto switches = axisSwitchesFrom(json(
        R"([{"axis_id":"7","axis_name":"Ice","drive_range":3.4,"axis_range_max":"3400"},
            5, null, {"axis_id":{"x":1},"axis_name":[1],"axis_range_max":1e30}])"));
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0].axisId, 7);
    EXPECT_EQ(switches[0].driveRange, "3.4");
    EXPECT_EQ(switches[0].axisRangeMax, 3400);
    EXPECT_EQ(switches[1], AxisSwitch{});
    EXPECT_TRUE(axisSwitchesFrom(QJsonValue(QJsonValue::Null)).empty());

    const auto groups = axisGroupsFrom(json(
        R"([{"type_name_en":"Silent","list":[{"axis_id":3,"aixsDetail":[]},{"axis_id":4}]},
            {"list":"nope"}])"));
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].switches.size(), 2u);
    EXPECT_EQ(groups[0].switches[0].detail, std::nullopt);
    // A list of the wrong type empties the group but does not remove it.
    EXPECT_TRUE(groups[1].switches.empty());

    EXPECT_EQ(firmwarePackFrom(QJsonValue(QJsonValue::Null)), std::nullopt);
    // Null means no pack, whereas any object gives one, even without firmware fields.
    const auto bare = firmwarePackFrom(json(R"({"name":"X"})"));
    ASSERT_TRUE(bare.has_value());
    EXPECT_TRUE(bare->firmwares.empty());
    EXPECT_FALSE(bare->offersImage());
}

TEST(WebServiceRecords, ImageNamesAndVersionsOfTheCurrentFirmware) {
    const struct {
        const char* fileName;
        const char* offered;
        bool image;
        bool differs; // from the installed 1.0.9.0
    } cases[] = {
        {"kb.bin", "v1.0.9.0", true, false},
        {"KB.BIN", "v1.0.8.0", true, true},
        {"kb.bin.zip", "v1.1.0.0", false, true},
        {"kb.bin", "1.0.9.0", true, true},
    };
    for (const auto& c : cases) {
        FirmwarePack pack;
        pack.firmware.fileName = c.fileName;
        pack.firmware.version = c.offered;
        EXPECT_EQ(pack.offersImage(), c.image) << c.fileName;
        EXPECT_EQ(pack.differsFrom(QStringLiteral("1.0.9.0")), c.differs) << c.offered;
    }
}

} // namespace
} // namespace vantrel::webservice
