/*
 * Checks how a switch library becomes the list of brands, the switches under each brand and the
 * travel label of a switch. A library is filled through setV1 with single switches that name their
 * brand, or through setV2 with ready-made groups. The brand keys from switchBrands are what
 * switchesOfBrand takes to find the switches.
 */
#include "ui/performance/switch_brands.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

webservice::AxisSwitch v1Switch(int id, const char* name, const char* brand, const char* range,
                                int rangeMax = 0) {
    webservice::AxisSwitch sw;
    sw.axisId = id;
    sw.name = QString::fromUtf8(name);
    sw.brand = QString::fromLatin1(brand);
    sw.driveRange = QString::fromLatin1(range);
    sw.axisRangeMax = rangeMax;
    return sw;
}

TEST(SwitchBrands, FirstGenerationHasThreeFixedBrands) {
    SwitchLibrary library;
    // The ids and the switches are given in different orders, yet the brands come out as GATERON,
    // TTC, other.
    library.setV1({7, 3, 9},
                  {v1Switch(3, "Jade", "GATERON", "3.5"), v1Switch(7, "Ice", "TTC", "", 4000),
                   v1Switch(9, "Magnet", "other", "4.0")});
    const auto english = switchBrands(library, false);
    ASSERT_EQ(english.size(), 3u);
    EXPECT_EQ(english[0], (SwitchBrand{"GATERON", "GATERON"}));
    EXPECT_EQ(english[1].key, "TTC");
    EXPECT_EQ(english[2].key, "other");
    // Passing true asks for the Chinese label.
    EXPECT_EQ(switchBrands(library, true)[0].label, "佳达隆");

    const auto ttc = switchesOfBrand(library, "TTC");
    ASSERT_EQ(ttc.size(), 1u);
    EXPECT_EQ(ttc[0]->name, "Ice");
    // Without a drive range the travel comes from the full travel in micrometres.
    EXPECT_EQ(switchTravelLabel(*ttc[0]), " (4mm) ");
    EXPECT_EQ(switchTravelLabel(*switchesOfBrand(library, "GATERON")[0]), " (3.5mm) ");
}

TEST(SwitchBrands, SecondGenerationShowsItsGroups) {
    webservice::AxisGroup magnetic;
    magnetic.type = "m";
    magnetic.typeName = QStringLiteral("磁轴");
    magnetic.typeNameEn = "Magnetic";
    webservice::AxisV3Switch jade;
    jade.axisId = 31;
    jade.name = "Jade Pro";
    jade.driveRange = "3.5";
    magnetic.switches = {jade};
    webservice::AxisGroup unnamed;
    // This group has no name in either language, so its type "x" serves as both key and label. It
    // also has no switches, but is still listed.
    unnamed.type = "x";
    SwitchLibrary library;
    library.setV2({magnetic, unnamed});
    const auto brands = switchBrands(library, false);
    ASSERT_EQ(brands.size(), 2u);
    EXPECT_EQ(brands[0], (SwitchBrand{"Magnetic", "Magnetic"}));
    EXPECT_EQ(brands[1], (SwitchBrand{"x", "x"}));
    EXPECT_EQ(switchBrands(library, true)[0].label, QStringLiteral("磁轴"));
    ASSERT_EQ(switchesOfBrand(library, "Magnetic").size(), 1u);
    EXPECT_TRUE(switchesOfBrand(library, "x").empty());

    // With no groups at all, the list falls back to a single "other" brand.
    library.setV2({});
    EXPECT_EQ(switchBrands(library, false), (std::vector<SwitchBrand>{{"other", "other"}}));
}

} // namespace
} // namespace vantrel::ui
