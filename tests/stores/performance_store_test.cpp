// The travel store over a virtual keyboard: the read–change–write of one key, and the records it
// keeps by position.

#include "store_bench.h"

#include "protocol/performance_protocol.h"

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

// A change lists mode, travels and axis in that order; a part left empty keeps what the key
// already has.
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
    // The key next to the changed one is read before and after all cases, to show that a write
    // reaches only the position it names.
    const TravelRecord neighbour = bench.run(travels().readTravel(2, 4));
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases build on each other, since they all change the same key. The starting record
        // is therefore read afresh each time, and the traffic is cleared afterwards so that this
        // read is not counted among the two requests expected below.
        const TravelRecord before = bench.run(travels().readTravel(2, 3));
        bench.keyboard()->clearTraffic();

        const TravelRecord stored = bench.run(travels().changeTravel(2, 3, c.change));

        // The expected record is the old one with the change laid over it. The returned record,
        // the one the store keeps and the one read back from the keyboard must all equal it.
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

// changeTravel() updates the store only once the write has gone through, so after a timeout memory
// and keyboard still agree on the old record. writeTravels() behaves the other way round, as a
// later test shows.
TEST_F(PerformanceStoreTest, AFailedWriteKeepsWhatTheKeyboardHas) {
    const TravelRecord before = bench.run(travels().readTravel(1, 1));
    bench.keyboard()->stayQuietFor(kLostForGood);
    EXPECT_EQ(failureOf(bench.clock, travels().changeTravel(1, 1, {1, {}, {}})), "timeout");
    // The keyboard has to answer again before the final read, or that read would time out too.
    bench.keyboard()->stayQuietFor(0);
    EXPECT_EQ(travels().travel(1, 1), before);
    EXPECT_EQ(bench.run(travels().readTravel(1, 1)), before);
}

TEST_F(PerformanceStoreTest, ASensorSampleHoldsEveryKeyColumnOfEveryRow) {
    const SensorSample sample = bench.run(travels().readSensorSample());
    const sim::SensorBoard& sensors = bench.keyboard()->state().sensors;
    // The shape of all three grids is checked first, because the comparison below indexes them by
    // row and column.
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

// The travel record a SetPerformance request carries (the same layout as the answer's).
TravelRecord recordIn(const Bytes& request) {
    return performanceProtocol::setPerformanceData(request);
}

TEST(PerformanceStoreWrites, RapidTriggerOnForThreeKeysWritesEachKeysOwnRecordAtOnce) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.connectAndOpen());
    // Opening the page may leave requests under way; they are allowed to finish so that they do
    // not mix with the traffic counted later.
    bench.settle();
    PerformanceStore& travels = bench.session->performance();
    const KeyPositions keys = {{1, 1}, {2, 3}, {3, 5}};
    const std::vector<double> ownPress = {0.1, 0.25, 0.5};
    // Give the keys different travels first, so that each write must carry its own.
    for (std::size_t i = 0; i < keys.size(); ++i)
        bench.run(
            travels.writeTravels({keys[i]}, {{}, {{&TravelRecord::rtPress, ownPress[i]}}, {}}));
    bench.keyboard()->clearTraffic();
    // The spy is attached after the preparing writes, so its count covers only the write under
    // test.
    Spy stored(&travels, &PerformanceStore::travelsStored);

    // The write is started but not waited for. The checks up to settle() therefore see the state
    // before any answer, when the store and the key map must already hold the new mode.
    const auto write = watch(travels.writeTravels(keys, {1, {}, {}}));
    // In memory (and in the key map) before the keyboard answered anything.
    ASSERT_EQ(stored.count(), 1);
    for (const auto& [row, col] : keys) {
        EXPECT_EQ(travels.travel(row, col)->mode, 1);
        EXPECT_EQ(keyAt(bench.session->keyboard().keyboardLayout(), row, col)->performance.mode, 1);
    }
    bench.settle();
    ASSERT_TRUE(write->done);
    ASSERT_FALSE(write->error);

    const std::vector<Bytes> sent = requestsTo(*bench.keyboard());
    // In contrast to changeTravel(), no key is read first: the records come from the store's
    // memory, so three keys cost three requests.
    ASSERT_EQ(sent.size(), keys.size()) << "no reads, one write per key";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        const auto [row, col] = keys[i];
        // The request begins with class 4, command 2, row and column, followed by the new mode 1.
        EXPECT_TRUE(startsWith(sent[i], {4, 2, std::uint8_t(row), std::uint8_t(col), 1}));
        EXPECT_EQ(sent[i][20], 0) << "calibrate is always written as 0";
        // What is sent must match the record in memory except for calibrate, which is set to 0
        // here because the request carries 0 whatever memory holds.
        TravelRecord expected = *travels.travel(row, col);
        expected.calibrate = 0;
        EXPECT_EQ(recordIn(sent[i]), expected);
        // The different press travels 0.1, 0.25 and 0.5 would expose a write that copied one key's
        // record to the others.
        EXPECT_DOUBLE_EQ(recordIn(sent[i]).rtPress, ownPress[i]);
    }
}

// writeTravels() changes memory before it sends and does not roll back on failure: after the
// timeout the store holds 2.5 although the keyboard never answered the write.
TEST(PerformanceStoreWrites, AFailedWriteKeepsTheNewValuesInMemory) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    PerformanceStore& travels = bench.session->performance();
    bench.keyboard()->stayQuietFor(kLostForGood);
    EXPECT_EQ(failureOf(bench.clock, travels.writeTravels(
                                         {{2, 3}}, {{}, {{&TravelRecord::normalPress, 2.5}}, {}})),
              "timeout");
    EXPECT_DOUBLE_EQ(travels.travel(2, 3)->normalPress, 2.5);
}

TEST(PerformanceStoreWrites, AttachingASwitchWritesWhatEachLibraryVersionNames) {
    // One switch carries the data for both library versions: the index 2 is what V1 writes, the
    // detail with 4711, 3800 and 3.0 is what V2 writes. The axisId of 31 appears in neither
    // expected record.
    OfferedSwitch sw;
    sw.axisIndex = 2;
    sw.axisId = 31;
    sw.detail = webservice::AxisDetail{4711, 3800, 3.0};
    for (const char* model : {"vantrel75", "vantrel108"}) {
        SCOPED_TRACE(model);
        StoreBench bench(model);
        ASSERT_TRUE(bench.connectAndOpen());
        bench.settle();
        PerformanceStore& travels = bench.session->performance();
        // A non-empty axis version marks a V1 keyboard. The test takes this from the keyboard
        // instead of tying it to the model name, and checks that the store came to the same
        // version.
        const bool v1 = !bench.run(travels.getAxisVersion()).empty();
        EXPECT_EQ(travels.switches().version(),
                  v1 ? SwitchLibraryVersion::V1 : SwitchLibraryVersion::V2);
        const TravelRecord before = *travels.travel(2, 3);

        bench.run(travels.attachSwitch({{2, 3}}, sw));

        // Starting from the old record also proves that the fields of the other version stay
        // untouched. Calibrate is set to 0 on both sides, so it plays no part in the comparison.
        TravelRecord expected = before;
        if (v1) {
            expected.axis = 2;
        } else {
            expected.axisV2Id = 4711;
            expected.axisRangeMax = 3800;
            expected.axisCoefficient = 3;
        }
        expected.calibrate = 0;
        TravelRecord read = bench.run(travels.readTravel(2, 3));
        read.calibrate = 0;
        EXPECT_EQ(read, expected);
    }
}

TEST(PerformanceStoreLoad, KeepsEveryKeyWithACodeUntilReset) {
    StoreBench bench("vantrel75");
    ASSERT_TRUE(bench.connectAndOpen());
    PerformanceStore& travels = bench.session->performance();
    // Opening the page fills the store from the key map: a key with code 0 gets no travel record,
    // and any other key gets the one in its map entry.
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
