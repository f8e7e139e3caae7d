// The travel store over a virtual keyboard: the read–change–write of one key, and the records it
// keeps by position.

#include "store_bench.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

constexpr std::uint8_t kPerformanceClass = 4;
constexpr std::uint8_t kGetPerformance = 1;
constexpr std::uint8_t kSetPerformance = 2;
// More lost requests than the link's retries.
constexpr int kLostForGood = 100;

class PerformanceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bench.run(bench.session->device().connectDevice(true))); }

    PerformanceStore& travels() { return bench.session->performance(); }

    StoreBench bench{"vantrel75"};
};

struct ChangeCase {
    const char* what;
    TravelChange change;
};

TEST_F(PerformanceStoreTest, AChangeWritesTheGivenFieldsOverTheKeysOwnRecord) {
    const std::vector<ChangeCase> cases = {
        {"mode", {1, {}, {}}},
        {"travels",
         {{}, {{&TravelRecord::rtPress, 0.05}, {&TravelRecord::releaseDeadStroke, 3.4}}, {}}},
        {"axis", {{}, {}, 2}},
        {"everything", {0, {{&TravelRecord::normalPress, 1.2}}, 1}},
    };
    const TravelRecord neighbour = bench.run(travels().readTravel(2, 4));
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TravelRecord before = bench.run(travels().readTravel(2, 3));
        bench.keyboard()->clearTraffic();

        const TravelRecord stored = bench.run(travels().changeTravel(2, 3, c.change));

        TravelRecord expected = before;
        c.change.applyTo(expected);
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(travels().travel(2, 3), stored);
        // The keyboard takes whole records only: one read of the key, then one write.
        const std::vector<Bytes> requests = requestsTo(*bench.keyboard());
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_TRUE(startsWith(requests[0], {kPerformanceClass, kGetPerformance, 2, 3}));
        EXPECT_TRUE(startsWith(requests[1], {kPerformanceClass, kSetPerformance, 2, 3}));
        EXPECT_EQ(bench.run(travels().readTravel(2, 3)), stored);
    }
    EXPECT_EQ(bench.run(travels().readTravel(2, 4)), neighbour);
}

TEST_F(PerformanceStoreTest, AFailedWriteKeepsWhatTheKeyboardHas) {
    const TravelRecord before = bench.run(travels().readTravel(1, 1));
    bench.keyboard()->stayQuietFor(kLostForGood);
    EXPECT_EQ(failureOf(bench.clock, travels().changeTravel(1, 1, {1, {}, {}})), "timeout");
    bench.keyboard()->stayQuietFor(0);
    EXPECT_EQ(travels().travel(1, 1), before);
    EXPECT_EQ(bench.run(travels().readTravel(1, 1)), before);
}

TEST_F(PerformanceStoreTest, ASensorSampleHoldsEveryKeyColumnOfEveryRow) {
    const SensorSample sample = bench.run(travels().readSensorSample());
    const sim::SensorBoard& sensors = bench.keyboard()->state().sensors;
    for (const auto* grid : {&sample.adc, &sample.travel, &sample.status}) {
        ASSERT_EQ(grid->size(), std::size_t(kKeyGridRows));
        for (const auto& row : *grid)
            EXPECT_EQ(row.size(), std::size_t(kKeyGridColumns));
    }
    for (int row = 0; row < kKeyGridRows; ++row)
        for (int col = 0; col < kKeyGridColumns; ++col) {
            SCOPED_TRACE(testing::Message() << row << "-" << col);
            EXPECT_EQ(sample.adc[row][col], sensors.adc(row, col));
            EXPECT_EQ(sample.travel[row][col], sensors.travel(row, col));
            EXPECT_EQ(sample.status[row][col], sensors.status(row, col));
        }
}

TEST(PerformanceStoreLoad, KeepsEveryKeyWithACodeUntilReset) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.connectAndOpen());
    PerformanceStore& travels = bench.session->performance();
    for (const KeyRecord& key : bench.session->keyboard().allKeys()) {
        SCOPED_TRACE(testing::Message() << key.row << "-" << key.col);
        if (key.keyValue == 0)
            EXPECT_FALSE(travels.travel(key.row, key.col));
        else
            EXPECT_EQ(travels.travel(key.row, key.col), key.performance);
    }
    travels.reset();
    EXPECT_FALSE(travels.travel(0, 0));
}

} // namespace
