// The switch library (which switches are offered and which one a key has) and the travel
// editor's bounds built on it.

#include "features/performance/switch_library.h"
#include "features/performance/travel_bounds.h"

#include <gtest/gtest.h>

using namespace vantrel;
using webservice::AxisDetail;
using webservice::AxisGroup;
using webservice::AxisSwitch;
using webservice::AxisV3Switch;

namespace {

// Builds switch libraries from hand-made service data and checks which switches they offer, how a
// key finds its switch, and which travel limits follow. In version 1 a key names a place in the
// keyboard's list of ids; in version 2 it carries an id from the service. The drive range of the
// switch found then feeds the upper travel bound. No keyboard or service takes part, so the tests
// need no clock and share no state.
AxisSwitch catalogueSwitch(int id, const char* name, const char* driveRange, int rangeMax = 0) {
    AxisSwitch sw;
    sw.axisId = id;
    sw.name = QString::fromUtf8(name);
    sw.brand = QStringLiteral("GATERON");
    sw.driveRange = QString::fromUtf8(driveRange);
    sw.axisRangeMax = rangeMax;
    return sw;
}

// Sets only the version 1 place; version 2 lookups read axisV2Id instead.
TravelRecord keyWithAxis(int axis) {
    TravelRecord key;
    key.axis = axis;
    return key;
}

// A version 1 library whose keyboard lists the given ids; the service knows ids 3 (4.0 mm),
// 5 (3.5 mm) and 9 (no drive range).
SwitchLibrary v1Library(const std::vector<int>& keyboardIds) {
    SwitchLibrary library;
    // Places follow the keyboard's ids and not this catalogue: with {7, 3}, Jade is first here but
    // gets place 1.
    library.setV1(keyboardIds, {catalogueSwitch(3, "Jade", "4.0"), catalogueSwitch(5, "Red", "3.5"),
                                catalogueSwitch(9, "Mute", "", 3800)});
    return library;
}

TEST(SwitchLibraryTest, IdsTheServiceDoesNotKnowAreSkippedButKeepTheirPlaces) {
    const SwitchLibrary library = v1Library({7, 3});
    ASSERT_EQ(library.offered().size(), 1u);
    EXPECT_EQ(library.offered()[0].axisIndex, 1);
    EXPECT_EQ(library.offered()[0].name, "Jade");
    // The catalogue switch has no colour set, so the library supplies this one.
    EXPECT_EQ(library.offered()[0].color, "#fff");

    const OfferedSwitch* shown = library.switchOf(keyWithAxis(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->axisId, 3);
    EXPECT_EQ(library.switchOf(keyWithAxis(0)), nullptr);
}

TEST(SwitchLibraryTest, Version2OffersEverySwitchOnceAndFindsKeysByTheServicesId) {
    // Each switch has two ids, its own 11 and the detail's 111, kept different so that a lookup by
    // the wrong one shows.
    AxisV3Switch linear{11,   QStringLiteral("Linear"),  QStringLiteral("#f00"), {},
                        3500, AxisDetail{111, 3500, 1.0}};
    AxisV3Switch tactile{12, QStringLiteral("Tactile"), {}, QStringLiteral("4.0"),
                         0,  AxisDetail{112, 4000, 2.0}};
    SwitchLibrary library;
    library.setV2({AxisGroup{QStringLiteral("g1"),
                             QStringLiteral("组"),
                             QStringLiteral("Group"),
                             {linear, tactile}},
                   AxisGroup{QStringLiteral("g2"), {}, {}, {linear}}});

    EXPECT_EQ(library.version(), SwitchLibraryVersion::V2);
    // Linear is in both groups, so three listings give two offers.
    ASSERT_EQ(library.offered().size(), 2u);
    EXPECT_EQ(library.offered()[1].axisIndex, 1);
    EXPECT_EQ(library.offered()[1].brand, "Group");
    // The second group has no names, so its id stands in as the brand.
    EXPECT_EQ(library.brands(), QStringList({"Group", "g2"}));

    TravelRecord key;
    key.axisV2Id = 112;
    ASSERT_NE(library.switchOf(key), nullptr);
    EXPECT_EQ(library.switchOf(key)->name, "Tactile");
    key.axisV2Id = 11; // the switch's own id is not what a key carries
    EXPECT_EQ(library.switchOf(key), nullptr);
}

TEST(SwitchLibraryTest, TravelTextAndFullTravelFallBackOnEachOther) {
    struct Case {
        const char* driveRange;
        int rangeMax;
        const char* text;
        double mm;
        int um;
    };
    // The text prefers the drive range and falls back on the maximum, 3800 giving 3.8, while the
    // millimetre value stays 0 without a drive range. Full travel prefers the maximum: 3.5 with
    // 3600 gives 3600, not 3500. Text that is no number is still shown but counts as 0.
    for (const Case& c : {Case{"4.0", 0, "4.0", 4.0, 4000}, Case{"", 3800, "3.8", 0, 3800},
                          Case{"3.5", 3600, "3.5", 3.5, 3600}, Case{"", 0, "", 0, 0},
                          Case{"abc", 0, "abc", 0, 0}}) {
        SCOPED_TRACE(c.driveRange);
        OfferedSwitch sw;
        sw.driveRange = QString::fromUtf8(c.driveRange);
        sw.axisRangeMax = c.rangeMax;
        EXPECT_EQ(sw.travelText(), c.text);
        EXPECT_DOUBLE_EQ(sw.driveRangeMm(), c.mm);
        EXPECT_EQ(sw.fullTravelUm(), c.um);
    }
}

TEST(TravelBoundsTest, UpperBoundIsTheLargestDriveRangeOfTheSelectedKeys) {
    // Offered: place 0 Jade 4.0 mm, place 1 Red 3.5 mm, place 2 Mute without a drive range.
    const SwitchLibrary library = v1Library({3, 5, 9});
    struct Case {
        const char* what;
        std::vector<int> axes;
        double bound;
    };
    // An unknown switch counts as 3.4, and a known one without a drive range leaves 3.3, the same
    // as no selection. Places 1 and 7 together give the larger of 3.5 and 3.4.
    for (const Case& c :
         {Case{"nothing selected", {}, 3.3}, Case{"4.0 and 3.5", {1, 0}, 4.0},
          Case{"3.5 alone", {1}, 3.5}, Case{"unknown switch", {7}, 3.4},
          Case{"unknown beats 3.3", {1, 7}, 3.5}, Case{"no drive range", {2}, 3.3}}) {
        SCOPED_TRACE(c.what);
        std::vector<TravelRecord> keys;
        for (int axis : c.axes)
            keys.push_back(keyWithAxis(axis));
        EXPECT_DOUBLE_EQ(travelUpperBound(library, keys), c.bound);
    }
    // In an empty library every place is unknown, so even place 0 gives 3.4.
    EXPECT_DOUBLE_EQ(travelUpperBound(SwitchLibrary{}, {keyWithAxis(0)}), 3.4);
}

TEST(TravelBoundsTest, LowerBoundIsThePrecisionOrTheSmallestTravel) {
    // A precision of 0 would allow a travel of zero, so 0.001 takes its place; other values pass
    // through unchanged.
    EXPECT_DOUBLE_EQ(travelLowerBound(0), 0.001);
    EXPECT_DOUBLE_EQ(travelLowerBound(0.01), 0.01);
    EXPECT_DOUBLE_EQ(travelLowerBound(0.005), 0.005);
}

} // namespace
