/*
 * Checks what a key cap displays on the performance page, without any widget. A travel record, the
 * open tab and, where known, the key's switch go into one input, and performanceCapDecoration
 * turns it into placed, coloured texts and an optional fill level. Live values count only while
 * calibrating, so the calibration cases set that flag and the values after building the input. The
 * tooltip and number texts are checked through separate functions that take the travels directly.
 */
#include "ui/keyboard/performance_caps.h"

#include <gtest/gtest.h>

namespace vantrel::ui {
namespace {

using Place = CapText::Place;

// A record in rapid trigger mode, mode 1. Its travels all differ, so a text taken from the wrong
// field shows up in the comparison.
TravelRecord rapidRecord() {
    TravelRecord record;
    record.mode = 1;
    record.normalPress = 2.0;
    record.rtFirstTouch = 0.5;
    record.rtPress = 0.15;
    record.rtRelease = 0.2;
    record.pressDeadStroke = 0.1;
    record.releaseDeadStroke = 0.25;
    return record;
}

// Leaves the calibration flag and live values at their defaults; without a third argument the
// switch counts as unknown.
PerformanceCapInput inputOf(const char* tab, const TravelRecord& travel,
                            std::optional<CapSwitch> keySwitch = std::nullopt) {
    PerformanceCapInput input;
    input.tab = QString::fromLatin1(tab);
    input.travel = travel;
    input.keySwitch = std::move(keySwitch);
    return input;
}

TEST(PerformanceCaps, EachTabShowsWhatItEdits) {
    // Only the mode changes, to single trigger. The rapid trigger travels stay filled in, and the
    // cap must not show them.
    TravelRecord single = rapidRecord();
    single.mode = 0;
    struct Case {
        const char* what;
        PerformanceCapInput input;
        std::vector<CapText> texts;
    };
    const Case cases[] = {
        {"trigger, single trigger: the actuation travel at the top left",
         inputOf(performancetab::kTrigger, single),
         {{Place::TopLeft, "2", kTopValueColour}}},
        {"trigger, rapid trigger: first touch, press and release",
         inputOf(performancetab::kTrigger, rapidRecord()),
         {{Place::TopRight, "0.5", kTopValueColour},
          {Place::BottomLeft, "0.15", kPressValueColour},
          {Place::BottomRight, "0.2", kReleaseValueColour}}},
        {"dead zones at the bottom",
         inputOf(performancetab::kDeadZone, rapidRecord()),
         {{Place::BottomLeft, "0.1", kPressValueColour},
          {Place::BottomRight, "0.25", kReleaseValueColour}}},
        {"axis: the switch name in its colour",
         inputOf(performancetab::kAxis, single, CapSwitch{"Jade", "#00ff88", 4000}),
         {{Place::TopRight, "Jade", QColor("#00ff88")}}},
        {"axis: no known switch, no name", inputOf(performancetab::kAxis, single), {}},
        {"calibration tab while not calibrating: nothing",
         inputOf(performancetab::kCalibration, single),
         {}},
    };
    for (const Case& c : cases) {
        const CapDecoration decoration = performanceCapDecoration(c.input);
        EXPECT_EQ(decoration.texts, c.texts) << c.what;
        // A fill level belongs to calibration alone, so none of these tabs may have one.
        EXPECT_FALSE(decoration.fill) << c.what;
    }
}

TEST(PerformanceCaps, CalibratingShowsTheRawValueTheBarAndTheStatus) {
    struct Case {
        const char* what;
        LiveKeyValues live;
        int fullTravelUm;
        std::optional<double> fill;
        QString status;
    };
    // The fill is the live travel over the switch's full travel: 1000 / 4000 = 0.25. Status 2
    // overrides this with a full bar, and 5000 / 4000 = 1.25 is held at 1. A raw value of 0 or an
    // unknown full travel gives no bar, which also avoids dividing by zero. The status texts mean
    // calibrated, newly calibrated and not calibrated.
    const Case cases[] = {
        {"a quarter of a 4 mm switch",
         {.adc = 1800, .travelUm = 1000, .status = 1},
         4000,
         0.25,
         "已校准"},
        {"newly calibrated: a full bar whatever the travel",
         {.adc = 1800, .travelUm = 10, .status = 2},
         4000,
         1.0,
         "新校准"},
        {"no raw value yet: no bar",
         {.adc = 0, .travelUm = 1000, .status = 0},
         4000,
         std::nullopt,
         "未校准"},
        {"switch unknown: no bar",
         {.adc = 1800, .travelUm = 1000, .status = 0},
         0,
         std::nullopt,
         "未校准"},
        {"deeper than the switch: full",
         {.adc = 1800, .travelUm = 5000, .status = 1},
         4000,
         1.0,
         "已校准"},
    };
    for (const Case& c : cases) {
        PerformanceCapInput input =
            inputOf(performancetab::kCalibration, {}, CapSwitch{"S", "#fff", c.fullTravelUm});
        input.calibrating = true;
        input.live = c.live;
        const CapDecoration decoration = performanceCapDecoration(input);
        // Exact comparison works here because 0.25 and 1.0 have exact binary values.
        EXPECT_EQ(decoration.fill, c.fill) << c.what;
        // Stops before the two texts are indexed if their number is wrong.
        ASSERT_EQ(decoration.texts.size(), 2u) << c.what;
        EXPECT_EQ(decoration.texts[0].text, c.status) << c.what;
        EXPECT_EQ(decoration.texts[0].place, Place::TopCentre) << c.what;
        // The colour is taken from the result itself, so just the place and the number are
        // checked. The raw value is shown even when it is 0 and there is no bar.
        EXPECT_EQ(decoration.texts[1], (CapText{Place::BottomLeft, QString::number(c.live.adc),
                                                decoration.texts[1].colour}))
            << c.what;
    }
    EXPECT_EQ(calibrationStatusText(0).colour, kUncalibratedColour);
    EXPECT_EQ(calibrationStatusText(1).colour, QColor("#699ef5"));
    EXPECT_EQ(calibrationStatusText(2).colour, kNewlyCalibratedColour);
}

TEST(PerformanceCaps, TooltipSummarisesTheTravels) {
    const keys::MessageLookup english = [](const QString& key) -> std::optional<QString> {
        if (key == "messages.rtMode")
            return QStringLiteral("Mode: Rapid Trigger");
        if (key == "messages.firstTriggerMode")
            return QStringLiteral("Mode: First Trigger");
        if (key == "messages.triggerTravel")
            return QStringLiteral("Trigger Travel");
        if (key == "messages.pressTravel")
            return QStringLiteral("Press Travel");
        if (key == "messages.releaseTravel")
            return QStringLiteral("Release Travel");
        // Any other key has no translation, so a message the summary is not expected to use would
        // show up in the result.
        return std::nullopt;
    };
    // In rapid trigger mode the trigger travel is the first touch, 0.5, not the normal press of 2.
    EXPECT_EQ(travelSummary(rapidRecord(), english),
              "Mode: Rapid Trigger\nTrigger Travel: 0.5mm\nPress Travel: 0.15mm\n"
              "Release Travel: 0.2mm");
    TravelRecord single = rapidRecord();
    single.mode = 0;
    // Single trigger uses the normal press and leaves out the press and release lines.
    EXPECT_EQ(travelSummary(single, english), "Mode: First Trigger\nTrigger Travel: 2mm");
    // Without a record the summary falls back to first trigger mode and puts a dash in place of
    // the number.
    EXPECT_EQ(travelSummary(std::nullopt, english), "Mode: First Trigger\nTrigger Travel: -mm");
}

TEST(PerformanceCaps, TravelsReadAsStored) {
    EXPECT_EQ(travelText(1.2), "1.2");
    EXPECT_EQ(travelText(0.001), "0.001");
    EXPECT_EQ(travelText(3.0), "3");
    EXPECT_EQ(travelText(0), "0");
    // At most three decimals are kept, with the last one rounded; trailing zeros are dropped, so
    // 3.0 reads as 3.
    EXPECT_EQ(travelText(1.2345), "1.235");
}

} // namespace
} // namespace vantrel::ui
