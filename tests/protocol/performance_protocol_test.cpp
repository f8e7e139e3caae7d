/*
 * Checks how key travel settings are converted, written into frames and read back. Travels are
 * millimetre doubles in a TravelRecord and 16-bit micrometre counts in the frame, so the
 * conversion tests come first and the frame tests build on them. One sample record and its hex
 * form serve both directions: the builder must produce those bytes and the decoder must accept
 * them. The refusal tests spoil one field of that same record at a time.
 */
#include "protocol/error.h"
#include "protocol/performance_protocol.h"
#include "support/bytes.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace pp = performanceProtocol;

struct ToMicrometresRow {
    std::string name;
    double millimetres;
    std::uint16_t micrometres;
};

class PerformanceTravelUnits : public testing::TestWithParam<ToMicrometresRow> {};

// The result is a whole number of micrometres, so the comparison needs no tolerance.
TEST_P(PerformanceTravelUnits, ConvertsExactly) {
    EXPECT_EQ(pp::toMicrometres(GetParam().millimetres), GetParam().micrometres);
}

// Plain truncation would be at the mercy of binary noise, as a product may land just below the
// whole number. With the rounding step, 0.0009999 mm is 0.9999 µm, rounds to 1.000 and gives 1,
// while 1.2345 mm is 1234.500 µm and still drops to 1234.
INSTANTIATE_TEST_SUITE_P(
    Rows, PerformanceTravelUnits,
    testing::Values(ToMicrometresRow{"ThreePointFour", 3.4, 3400},
                    ToMicrometresRow{"OneMicrometre", 0.001, 1},
                    ToMicrometresRow{"PointThreeIsExact", 0.3, 300},
                    ToMicrometresRow{"SumWithBinaryNoise", 0.1 + 0.2, 300},
                    ToMicrometresRow{"FractionOfMicrometreDropped", 1.2345, 1234},
                    // Rounded to three decimals of a micrometre before the fraction is dropped.
                    ToMicrometresRow{"RoundsBeforeDropping", 0.0009999, 1},
                    ToMicrometresRow{"Zero", 0, 0}, ToMicrometresRow{"Largest", 65.535, 65535}),
    [](const auto& info) { return info.param.name; });

// EXPECT_EQ compares doubles with ==, so the result has to be the very double that the decimal
// literal denotes. A change of arithmetic that shifts the last bit fails here.
TEST(PerformanceTravelUnitsBack, MicrometresToMillimetres) {
    EXPECT_EQ(pp::toMillimetres(1234), 1.234);
    EXPECT_EQ(pp::toMillimetres(3400), 3.4);
    EXPECT_EQ(pp::toMillimetres(1), 0.001);
    EXPECT_EQ(pp::toMillimetres(65535), 65.535);
    EXPECT_EQ(pp::toMillimetres(pp::toMicrometres(1.2345)), 1.234);
}

TEST(PerformanceTravelUnitsRefused, OutOfRangeOrNotANumber) {
    // 65.5351 mm is 65535.1 µm and is refused although dropping the fraction would give 65535, so
    // the range applies before the drop. NaN makes every ordered comparison false, so a check
    // written only as "too small or too large" would let it through.
    for (double mm : {65.536, 65.5351, 70.0, -0.001, -1.0, std::nan(""),
                      std::numeric_limits<double>::infinity()})
        EXPECT_THROW(pp::toMicrometres(mm), Error) << mm;
}

// A valid record whose fields mostly hold different values, so swapped fields show up in the
// bytes. normalRelease is not set and appears as 00 00 after normalPress, 1.5 mm = 1500 = 0x05DC =
// DC 05.
TravelRecord sampleRecord() {
    TravelRecord record;
    record.mode = 1;
    record.normalPress = 1.5;
    record.rtFirstTouch = 3;
    record.rtPress = 0.3;
    record.rtRelease = 0.3;
    record.pressDeadStroke = 0.1;
    record.releaseDeadStroke = 0.2;
    record.axis = 7;
    // A nonzero value proves that the builder writes 0 at byte 20 whatever the record holds.
    record.calibrate = 2; // never written
    record.axisV2Id = 0x1234;
    record.axisRangeMax = 4000;
    record.axisCoefficient = 5;
    return record;
}
// Offsets 4-26: mode, seven travels, axis, calibrate, axisV2Id, axisRangeMax, axisCoefficient.
constexpr const char* kSampleRecordHex =
    "01 DC 05 00 00 B8 0B 2C 01 2C 01 64 00 C8 00 07 00 34 12 A0 0F 05 00";

struct BuildRow {
    std::string name;
    std::function<Frame()> build;
    // Bytes after these must be zero, so a stray write further along the frame also fails the row.
    std::string expected; // leading bytes; the rest of the frame is zero
};

class PerformanceProtocolBuild : public testing::TestWithParam<BuildRow> {};

TEST_P(PerformanceProtocolBuild, FrameIsByteExact) {
    EXPECT_EQ(hexOf(toBytes(GetParam().build())), hexOf(reportOf(GetParam().expected)));
}

// Position bytes follow the command: row 5, column 20 is 05 14. The four 04 03 requests differ in
// byte 2, which selects the kind of data, and carry the row in byte 3. In the 3.4 mm row, 3400 is
// 0x0D48 and 1234 is 0x04D2, low byte first.
INSTANTIATE_TEST_SUITE_P(
    Rows, PerformanceProtocolBuild,
    testing::Values(
        BuildRow{"GetPerformance", [] { return pp::getPerformance(5, 20); }, "04 01 05 14"},
        BuildRow{"SetPerformanceWholeRecordCalibrateZero",
                 [] { return pp::setPerformance(2, 3, sampleRecord()); },
                 std::string("04 02 02 03 ") + kSampleRecordHex},
        BuildRow{"SetPerformanceThreePointFour",
                 [] {
                     TravelRecord record;
                     record.normalPress = 3.4;
                     record.normalRelease = 1.2345;
                     return pp::setPerformance(0, 0, record);
                 },
                 "04 02 00 00 00 48 0D D2 04"},
        BuildRow{"ADC", [] { return pp::getADC(0); }, "04 03 00 00"},
        BuildRow{"Route", [] { return pp::getRoute(2); }, "04 03 01 02"},
        BuildRow{"CalibrationStatus", [] { return pp::getCalibrationStatus(5); }, "04 03 02 05"},
        BuildRow{"KeyStatus", [] { return pp::getKeyStatus(1); }, "04 03 03 01"}),
    [](const auto& info) { return info.param.name; });

struct RefusedRow {
    std::string name;
    // Edits a fresh copy of the valid sample, so the refusal can only come from the field changed
    // here.
    std::function<void(TravelRecord&)> spoil;
    std::string field; // named in the failure text
};

class PerformanceProtocolRefuses : public testing::TestWithParam<RefusedRow> {};

TEST_P(PerformanceProtocolRefuses, ThrowsNamingTheField) {
    TravelRecord record = sampleRecord();
    GetParam().spoil(record);
    try {
        pp::setPerformance(2, 3, record);
        // FAIL() records the failure and returns from the test; it does not throw, so the handler
        // below isn't entered.
        FAIL() << "accepted";
    } catch (const Error& error) {
        EXPECT_NE(error.text().find(GetParam().field), std::string::npos) << error.text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PerformanceProtocolRefuses,
    testing::Values(
        RefusedRow{"TravelAboveLargest", [](TravelRecord& r) { r.normalPress = 65.536; },
                   "normalPress"},
        RefusedRow{"NegativeTravel", [](TravelRecord& r) { r.releaseDeadStroke = -0.1; },
                   "releaseDeadStroke"},
        RefusedRow{"Mode2", [](TravelRecord& r) { r.mode = 2; }, "mode"},
        RefusedRow{"AxisAboveByte", [](TravelRecord& r) { r.axis = 256; }, "axis"},
        RefusedRow{"RangeAboveWord", [](TravelRecord& r) { r.axisRangeMax = 0x10000; },
                   "axisRangeMax"},
        RefusedRow{"NegativeSwitchId", [](TravelRecord& r) { r.axisV2Id = -1; }, "axisV2Id"}),
    [](const auto& info) { return info.param.name; });

// Position (5, 20) is built in the table above, while row 6 and column 21 are refused: rows run
// 0-5 and columns 0-20.
TEST(PerformanceProtocolRefusesPosition, OffTheGrid) {
    EXPECT_THROW(pp::getPerformance(6, 0), Error);
    EXPECT_THROW(pp::setPerformance(0, 21, TravelRecord{}), Error);
    EXPECT_THROW(pp::getRoute(-1), Error);
}

TEST(PerformanceProtocolDecode, TravelRecordWithCalibrationStatus) {
    // Bytes 2 and 3 of the answer are not read.
    const TravelRecord record =
        pp::getPerformanceData(reportOf(std::string("04 01 FF FF ") + kSampleRecordHex));
    TravelRecord expected = sampleRecord();
    // The sample bytes hold 0 at byte 20, not the record's 2.
    expected.calibrate = 0;
    EXPECT_EQ(record, expected);

    // The answer to a write has the same layout as the answer to a read, with the calibration
    // status at byte 20. The explicit std::string is needed because two character pointers can't
    // be joined with +.
    Bytes stored = reportOf(std::string("04 02 02 03 ") + kSampleRecordHex);
    stored[20] = 2; // newly calibrated
    expected.calibrate = 2;
    EXPECT_EQ(pp::setPerformanceData(stored), expected);
}

// Only two things change on the round trip: 1.2345 mm loses its half micrometre and comes back as
// 1.234, and calibrate comes back as 0. The other travels are whole micrometres and survive
// exactly.
TEST(PerformanceProtocolDecode, WrittenRecordReadsBack) {
    TravelRecord record = sampleRecord();
    record.normalRelease = 1.2345;
    TravelRecord expected = record;
    expected.normalRelease = 1.234;
    expected.calibrate = 0;
    EXPECT_EQ(pp::getPerformanceData(toBytes(pp::setPerformance(0, 0, record))), expected);
}

TEST(PerformanceProtocolDecode, AxisDataRowOfThirtyValues) {
    Bytes answer = reportOf("04 03 01 03 A0 0F");
    // Value n starts at byte 4 + 2n, so bytes 62 and 63 are value 29, the last one that fits in 64
    // bytes.
    answer[62] = 0xFF;
    answer[63] = 0xFF;
    const AxisDataRecord data = pp::axisDataResult(answer);
    EXPECT_EQ(data.kind, 1);
    EXPECT_EQ(data.row, 3);
    ASSERT_EQ(data.values.size(), 30u);
    EXPECT_EQ(data.values[0], 4000);
    EXPECT_EQ(data.values[1], 0);
    EXPECT_EQ(data.values[29], 0xFFFF);
}

TEST(PerformanceProtocolDecode, ShortAnswersThrow) {
    const Bytes full = reportOf("04");
    // axisCoefficient ends at byte 26, so 26 bytes cut it in half and 27 are enough. Axis data
    // fills the frame, so a single missing byte is refused.
    EXPECT_THROW(pp::getPerformanceData(Bytes(full.begin(), full.begin() + 26)), Error);
    EXPECT_NO_THROW(pp::getPerformanceData(Bytes(full.begin(), full.begin() + 27)));
    EXPECT_THROW(pp::axisDataResult(Bytes(full.begin(), full.begin() + 63)), Error);
    EXPECT_THROW(pp::setPerformanceData(Bytes{}), Error);
}

} // namespace
} // namespace vantrel
