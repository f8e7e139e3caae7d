// Travel records and live sensor rows on the virtual keyboard: factory records, write-then-read
// round trips per profile, the keyboard's own calibration status, and calibration in virtual
// time moving readings and statuses.

#include "keyboard_flow.h"
#include "protocol/performance_protocol.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using namespace enums;
using test::KeyboardFlow;

constexpr int kUncalibrated = 0;
constexpr int kCalibrated = 1;
// Seen only while calibration is open, once a key has reached the bottom; closing turns it into
// kCalibrated.
constexpr int kNewlyCalibrated = 2;
// In micrometres, the unit of the route readings, while travel records use millimetres.
constexpr int kFullTravelUm = 4000;

// Every key leaves the factory with the same travel values, so only the calibration status is a
// parameter. The first field is the mode and the second the normal press point, 1.5 mm.
TravelRecord factoryRecord(int calibrate) {
    return {0, 1.5, 1.4, 0.5, 0.3, 0.3, 0.1, 0.2, 0, calibrate, 0, 0, 0};
}

TEST(Travel, FactoryRecordCarriesTheKeysCalibrationStatus) {
    KeyboardFlow kb("vantrel108");
    // 2-2 is W; 2-13 the ISO enter, which leaves the factory uncalibrated.
    EXPECT_EQ(kb.run(kb.sdk.performanceController().getPerformance(2, 2)),
              factoryRecord(kCalibrated));
    EXPECT_EQ(kb.run(kb.sdk.performanceController().getPerformance(2, 13)),
              factoryRecord(kUncalibrated));
}

// Rows and columns count from 0. The two records differ where the keyboard replaces or rounds what
// it was sent.
struct TravelWrite {
    int row, col;
    TravelRecord written;
    TravelRecord stored; // as the keyboard answers (its status in `calibrate`)
};

TEST(Travel, WritesAreEchoedStoredAndKeptPerProfile) {
    KeyboardFlow kb("vantrel75");
    // Distances travel as whole micrometres, so 3.4 becomes 3400 and 0.001 is the smallest step
    // above zero.
    const TravelRecord rt{1, 3.4, 0, 0.2, 0.001, 0.15, 0, 0.5, 2, 2, 7, 4000, 65535};
    // Puts the fields at the ends of their ranges: 65.535 mm is 65535 micrometres, the most two
    // bytes can hold, and 255 the most for one byte.
    const TravelRecord edges{0,      65.535, 65.535, 65.535, 65.535, 65.535, 65.535,
                             65.535, 255,    0,      65535,  65535,  0};
    TravelRecord rtStored = rt;
    // The request asked for status 2 and the edges record for 0, yet both come back as 1, so a
    // write cannot change the calibration status.
    rtStored.calibrate = kCalibrated; // the status belongs to the keyboard
    TravelRecord edgesStored = edges;
    edgesStored.calibrate = kCalibrated;
    TravelRecord fine = factoryRecord(0);
    // 1.2345 mm is 1234.5 micrometres, which is cut to 1234 rather than rounded up.
    fine.normalPress = 1.2345;
    TravelRecord fineStored = factoryRecord(kCalibrated);
    fineStored.normalPress = 1.234; // a fraction of a micrometre is dropped
    const std::vector<TravelWrite> writes = {
        {2, 2, rt, rtStored}, {0, 0, edges, edgesStored}, {5, 3, fine, fineStored}};

    // Both the answer to the write and a later read are compared with the stored form, so the
    // answer has to be what was kept and not a copy of the request.
    for (const auto& w : writes) {
        SCOPED_TRACE(::testing::Message() << w.row << "-" << w.col);
        EXPECT_EQ(kb.run(kb.sdk.performanceController().setPerformance(w.row, w.col, w.written)),
                  w.stored);
        EXPECT_EQ(kb.run(kb.sdk.performanceController().getPerformance(w.row, w.col)), w.stored);
    }
    // Nothing was written in this profile, so the same keys must still show factory values. Going
    // back to Config1 then shows that the switch lost nothing.
    kb.run(kb.sdk.globalSettingController().setConfig(ConfigSlot::Config4));
    for (const auto& w : writes)
        EXPECT_EQ(kb.run(kb.sdk.performanceController().getPerformance(w.row, w.col)),
                  factoryRecord(kCalibrated));
    kb.run(kb.sdk.globalSettingController().setConfig(ConfigSlot::Config1));
    for (const auto& w : writes)
        EXPECT_EQ(kb.run(kb.sdk.performanceController().getPerformance(w.row, w.col)), w.stored);
}

TEST(Travel, RecordWithAnUnknownModeIsRefused) {
    KeyboardFlow kb("vantrel75");
    // Starts from a record with a known mode and changes one byte of the frame, so the mode is the
    // only thing wrong with it. Byte 4 follows the command, sub-command, row and column.
    Frame request = performanceProtocol::setPerformance(1, 1, TravelRecord{1, 2.0});
    request[4] = 2; // mode
    const Bytes answer = kb.exchange(request);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 4), (Bytes{4, 2, 1, 1}));
    // The answer carries the record the key already had, still 1.5 mm, and not the 2.0 mm that was
    // sent.
    EXPECT_EQ(performanceProtocol::setPerformanceData(answer), factoryRecord(kCalibrated));
}

// The statuses of every position with a switch, row by row.
std::vector<int> statusesOf(KeyboardFlow& kb, const std::vector<std::pair<int, int>>& keys) {
    // Reads each row once and then picks out the keys. The result follows the order of keys, so
    // two calls with the same list can be compared index by index.
    std::vector<AxisDataRecord> rows;
    for (int row = 0; row < kKeyGridRows; ++row)
        rows.push_back(kb.run(kb.sdk.performanceController().getCalibrationStatus(row)));
    std::vector<int> statuses;
    for (const auto& [row, col] : keys)
        statuses.push_back(rows[row].values[col]);
    return statuses;
}

// Positions whose resting reading is non-zero: the keys with a switch.
std::vector<std::pair<int, int>> switchesOf(KeyboardFlow& kb) {
    std::vector<std::pair<int, int>> keys;
    for (int row = 0; row < kKeyGridRows; ++row) {
        // Call this with the keyboard at rest: zero here means that the position has no switch.
        // Pairs come out row by row.
        const auto adc = kb.run(kb.sdk.performanceController().getADC(row));
        for (int col = 0; col < kKeyGridColumns; ++col)
            if (adc.values[col] != 0)
                keys.emplace_back(row, col);
    }
    return keys;
}

TEST(AxisData, RowsAtRestEchoKindAndRowAndHoldThirtyValues) {
    KeyboardFlow kb("vantrel108");
    // All four kinds of row share one layout: a header of four bytes, which repeats the request,
    // then thirty 16-bit values.
    for (int kind = 0; kind < 4; ++kind) {
        const Bytes raw = kb.exchange(buildFrame({4, 3, kind, 2}));
        EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 4), (Bytes{4, 3, uint8_t(kind), 2}));
        const AxisDataRecord record = performanceProtocol::axisDataResult(raw);
        // The check below starts at begin() + 21, so the length has to be certain first. Columns
        // from 21 on hold no key in this row and must be zero.
        ASSERT_EQ(record.values.size(), 30u);
        EXPECT_TRUE(std::all_of(record.values.begin() + 21, record.values.end(),
                                [](std::uint16_t v) { return v == 0; }));
    }
    EXPECT_EQ(switchesOf(kb).size(), 108u) << "every key of the board but none other";
    const auto route = kb.run(kb.sdk.performanceController().getRoute(2));
    EXPECT_TRUE(std::all_of(route.values.begin(), route.values.end(),
                            [](std::uint16_t v) { return v == 0; }));
    const auto status = kb.run(kb.sdk.performanceController().getCalibrationStatus(2));
    // The same two keys as in the factory record test, so both requests have to report the same
    // status for a key.
    EXPECT_EQ(status.values[2], kCalibrated);
    EXPECT_EQ(status.values[13], kUncalibrated);
}

TEST(Calibration, KeysPressedToTheBottomBecomeNewlyCalibratedAndClosingKeepsThem) {
    KeyboardFlow kb("vantrel108");
    // Taken before calibration starts, because readings move once it is open.
    const auto keys = switchesOf(kb);
    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().calibrationStart()),
              (GlobalSettingValue<CalibrationSwitch>{CalibrationSwitch::Open, 0}));

    const auto firstAdc = kb.run(kb.sdk.performanceController().getADC(2));
    // Time stands still between requests unless the test advances it, so any change in the
    // readings comes from these 20 ms.
    kb.clock.advance(20);
    EXPECT_NE(kb.run(kb.sdk.performanceController().getADC(2)).values, firstAdc.values)
        << "readings move";

    int deepest = 0;
    bool keyDownSeen = false;
    std::vector<int> statuses = statusesOf(kb, keys);
    // Runs until every key is newly calibrated, or for 30000 ms of virtual time, which is 750
    // steps of 40 ms. The limit keeps a key that never gets there from hanging the test; the count
    // after the loop then fails.
    for (int ms = 0; ms < 30000 && std::count(statuses.begin(), statuses.end(), kNewlyCalibrated) <
                                       int(keys.size());
         ms += 40) {
        kb.clock.advance(40);
        for (int row = 0; row < kKeyGridRows; ++row) {
            const auto route = kb.run(kb.sdk.performanceController().getRoute(row));
            // The explicit int is needed because the readings are 16-bit and std::max wants both
            // arguments of one type.
            deepest =
                std::max<int>(deepest, *std::max_element(route.values.begin(), route.values.end()));
            const auto down = kb.run(kb.sdk.performanceController().getKeyStatus(row));
            // Stays true once any sample has shown a key down, since the keys may be up again by
            // the last step.
            keyDownSeen |= std::count(down.values.begin(), down.values.end(), 1) > 0;
        }
        // Compared with the previous step, so a key may keep its status or move to 2. One that has
        // reached 2 may not fall back.
        const auto now = statusesOf(kb, keys);
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_TRUE(now[i] == statuses[i] || now[i] == kNewlyCalibrated)
                << "statuses only move to 2";
        statuses = now;
    }
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kNewlyCalibrated), int(keys.size()));
    EXPECT_EQ(deepest, kFullTravelUm);
    EXPECT_TRUE(keyDownSeen);

    EXPECT_EQ(kb.run(kb.sdk.globalSettingController().calibrationEnd()),
              (GlobalSettingValue<CalibrationSwitch>{CalibrationSwitch::Close, 1}));
    // Every key counts here, including the ISO enter that began uncalibrated.
    statuses = statusesOf(kb, keys);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kCalibrated), int(keys.size()));
    // Half a second passes between two equal readings, which shows that closing stopped the
    // movement as well as settling the statuses.
    const auto restingAdc = kb.run(kb.sdk.performanceController().getADC(2));
    kb.clock.advance(500);
    EXPECT_EQ(kb.run(kb.sdk.performanceController().getADC(2)).values, restingAdc.values)
        << "keys at rest";
    // The travel record reports the new status too: 2-13 answered 0 when it left the factory.
    EXPECT_EQ(kb.run(kb.sdk.performanceController().getPerformance(2, 13)).calibrate, kCalibrated);
}

} // namespace
} // namespace vantrel
