/*
 * Checks that higher-key records turn into exact report bytes and that answers turn back into
 * equal records. Writes go through setHigherKeyData, which yields one frame, or two for a Socd or
 * Rs pair; answers go through higherKeyUnpackData, which picks a decoder from the byte at index 4.
 * Further tests cover the minimum length of each type decoder, the inputs refused with Error, and
 * the mapping between the Dks bitmap and its seven toggles.
 */
#include "protocol/error.h"
#include "protocol/higher_key_protocol.h"
#include "support/bytes.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using namespace vantrel::test;

namespace hk = higherKeyProtocol;

// Hex text keeps a mismatch readable in the test output, and comparing whole vectors also catches
// a missing, extra or swapped frame.
std::vector<std::string> hexFrames(const std::vector<Frame>& frames) {
    std::vector<std::string> texts;
    for (const Frame& frame : frames)
        texts.push_back(hexOf(toBytes(frame)));
    return texts;
}

// The zero padding takes part in the comparison, so a stray non-zero byte after the body fails the
// row.
std::vector<std::string> expectedFrames(const std::vector<std::string>& heads) {
    std::vector<std::string> texts;
    for (const std::string& head : heads)
        texts.push_back(hexOf(reportOf(head)));
    return texts;
}

// A write and the frames it must produce, key A's first for pairs.
struct WriteRow {
    std::string name;
    HigherKeyRecord record;
    std::vector<std::string> frames; // leading bytes of each frame; the rest is zero
};

class HigherKeyWrite : public testing::TestWithParam<WriteRow> {};

TEST_P(HigherKeyWrite, FramesAreByteExact) {
    EXPECT_EQ(hexFrames(hk::setHigherKeyData(GetParam().record)),
              expectedFrames(GetParam().frames));
}

// Each frame starts 06 02, row, column and type; 16-bit values follow low byte first. Travels go
// out as whole micrometres: 1.5 mm is 1500, 0x05DC, written DC 05. In the second frame of a Socd
// pair the positions and codes trade places, and modes 1 and 2 swap while 0 and 3 stay. The
// closing lambda names each case from its row, so row names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, HigherKeyWrite,
    testing::Values(
        WriteRow{"NoneClearsThePosition", {4, 5, std::monostate{}}, {"06 02 04 05 00"}},
        // Slot 1 = key A at point 1 only, travels 1.5 and 3 mm.
        WriteRow{"DksAtRow2Column3",
                 {2, 3, HigherKeyDks{{4, 0, 0, 0}, {0x01, 0, 0, 0}, {1.5, 3}}},
                 {"06 02 02 03 01 04 00 00 00 00 00 00 00 01 00 00 00 DC 05 B8 0B"}},
        // A lone bit of the span 2-3 pair means "off" and is not written; the exact product of
        // 0.3 mm is 300, and 1.2345 mm keeps three decimals before the fraction is dropped.
        WriteRow{"DksWritesSpanBitsTogether",
                 {0, 0, HigherKeyDks{{4, 5, 6, 7}, {0x08, 0x10, 0x18, 0xFF}, {0.3, 1.2345}}},
                 {"06 02 00 00 01 04 00 05 00 06 00 07 00 00 00 18 FF 2C 01 D2 04"}},
        WriteRow{"MptThreeDepths",
                 {1, 2, HigherKeyMpt{{4, 5, 6}, {0.5, 1, 1.5}}},
                 {"06 02 01 02 02 04 00 05 00 06 00 F4 01 E8 03 DC 05"}},
        WriteRow{"MtTapHoldTime",
                 {5, 20, HigherKeyMt{{4, 0xE0}, 200}},
                 {"06 02 05 14 03 04 00 E0 00 C8 00"}},
        WriteRow{"TglOneCode", {2, 4, HigherKeyTgl{0xF501, 0}}, {"06 02 02 04 04 01 F5 00 00"}},
        WriteRow{"EndPressReleaseDelay",
                 {3, 0, HigherKeyEnd{{4, 5}, 50}},
                 {"06 02 03 00 05 04 00 05 00 32 00"}},
        // A at (3, 1) outputs key A, B at (3, 3) outputs key D.
        WriteRow{"SocdPriorityA",
                 {3, 1, HigherKeySocd{3, 3, {4, 7}, 0, 1}},
                 {"06 02 03 01 06 03 03 04 00 07 00 00 00 01",
                  "06 02 03 03 06 03 01 07 00 04 00 00 00 02"}},
        WriteRow{"SocdPriorityBMirrors",
                 {3, 1, HigherKeySocd{3, 3, {4, 7}, 20, 2}},
                 {"06 02 03 01 06 03 03 04 00 07 00 14 00 02",
                  "06 02 03 03 06 03 01 07 00 04 00 14 00 01"}},
        WriteRow{"SocdCoverIsSymmetric",
                 {0, 1, HigherKeySocd{0, 2, {0x50, 0x4F}, 0, 0}},
                 {"06 02 00 01 06 00 02 50 00 4F 00 00 00 00",
                  "06 02 00 02 06 00 01 4F 00 50 00 00 00 00"}},
        WriteRow{"SocdNeutralIsSymmetric",
                 {3, 1, HigherKeySocd{3, 3, {4, 7}, 50, 3}},
                 {"06 02 03 01 06 03 03 04 00 07 00 32 00 03",
                  "06 02 03 03 06 03 01 07 00 04 00 32 00 03"}},
        // Both frames of a Rapid Strike pair go out in one exchange; no resolution byte.
        WriteRow{
            "RsPair",
            {3, 1, HigherKeyRs{3, 3, {4, 7}, 5}},
            {"06 02 03 01 07 03 03 04 00 07 00 05 00", "06 02 03 03 07 03 01 07 00 04 00 05 00"}}),
    [](const auto& info) { return info.param.name; });

TEST(HigherKeyRead, RequestIsTheHeadWithTypeZero) {
    // Row 5, column 20 is the last position on the grid, so both coordinates are tested at their
    // upper bound; 20 appears as 14 hex.
    EXPECT_EQ(hexOf(toBytes(hk::getHigherKeyData(5, 20))), hexOf(reportOf("06 01 05 14 00")));
}

// An answer and the record it decodes to (nothing for an unknown type).
struct DecodeRow {
    std::string name;
    std::string answer;
    // An empty optional is not the same as a record holding std::monostate, which is the valid
    // type 0.
    std::optional<HigherKeyRecord> expected;
};

class HigherKeyDecode : public testing::TestWithParam<DecodeRow> {};

TEST_P(HigherKeyDecode, PicksTheRecordByItsTypeByte) {
    EXPECT_EQ(hk::higherKeyUnpackData(reportOf(GetParam().answer)), GetParam().expected);
}

// Depths come back as micrometres over 1000: 2C 01 is 0x012C, 300, hence 0.3 mm, and FF FF gives
// the largest depth, 65.535 mm. The None row shows that bytes after a bodiless type are ignored.
INSTANTIATE_TEST_SUITE_P(
    Rows, HigherKeyDecode,
    testing::Values(
        DecodeRow{"None", "06 01 04 05 00 11 22", HigherKeyRecord{4, 5, std::monostate{}}},
        // Bitmaps are kept as received, lone span bit included.
        DecodeRow{"Dks", "06 01 02 03 01 04 00 00 00 00 00 00 00 01 08 00 00 DC 05 B8 0B",
                  HigherKeyRecord{2, 3, HigherKeyDks{{4, 0, 0, 0}, {1, 8, 0, 0}, {1.5, 3}}}},
        DecodeRow{"MptDepthsInMillimetres", "06 01 01 02 02 04 00 05 00 06 00 2C 01 D2 04 FF FF",
                  HigherKeyRecord{1, 2, HigherKeyMpt{{4, 5, 6}, {0.3, 1.234, 65.535}}}},
        DecodeRow{"Mt", "06 01 05 14 03 04 00 E0 00 C8 00",
                  HigherKeyRecord{5, 20, HigherKeyMt{{4, 0xE0}, 200}}},
        DecodeRow{"Tgl", "06 01 02 04 04 01 F5 C8 00",
                  HigherKeyRecord{2, 4, HigherKeyTgl{0xF501, 200}}},
        DecodeRow{"End", "06 01 03 00 05 04 00 05 00 32 00",
                  HigherKeyRecord{3, 0, HigherKeyEnd{{4, 5}, 50}}},
        // Key B of a PriorityA pair: seen from B the partner has priority.
        DecodeRow{"SocdKeyBOfPriorityA", "06 02 03 03 06 03 01 07 00 04 00 00 00 02",
                  HigherKeyRecord{3, 3, HigherKeySocd{3, 1, {7, 4}, 0, 2}}},
        DecodeRow{"Rs", "06 02 03 01 07 03 03 04 00 07 00 05 00",
                  HigherKeyRecord{3, 1, HigherKeyRs{3, 3, {4, 7}, 5}}},
        // Bytes 0 and 1 of an answer are not examined.
        DecodeRow{"HeadBytesIgnored", "00 00 05 14 03 04 00 E0 00 C8 00",
                  HigherKeyRecord{5, 20, HigherKeyMt{{4, 0xE0}, 200}}},
        DecodeRow{"UnknownType8", "06 01 02 03 08 04 00", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(HigherKeyRoundTrip, WrittenRecordsReadBack) {
    // The writer loses nothing on these values: travels have at most three decimals, and 0x1A
    // holds both span bits, 0x18, plus 0x02. A lone 0x08 or 0x10 would be dropped on writing and
    // the record would no longer match.
    const std::vector<HigherKeyRecord> records = {
        {2, 3, HigherKeyDks{{4, 5, 0, 7}, {0x01, 0x1A, 0, 0xFF}, {0.1, 3.3}}},
        {1, 2, HigherKeyMpt{{4, 5, 6}, {0.5, 1.25, 3.3}}},
        {0, 20, HigherKeyEnd{{0xF500, 0}, 50}},
        {3, 1, HigherKeySocd{4, 2, {4, 7}, 12, 3}},
    };
    // setHigherKeyRecord supplies a single frame, so the Socd record is checked without its
    // partner's mirrored one.
    for (const HigherKeyRecord& record : records)
        EXPECT_EQ(hk::higherKeyUnpackData(toBytes(hk::setHigherKeyRecord(record))), record)
            << "type " << record.mode();
}

// Each type decoder needs every byte up to its last field and no more.
struct LengthRow {
    std::string name;
    std::function<HigherKeyRecord(const Bytes&)> decode;
    // Counted from the start of the answer, five head bytes included. Mt needs 5 + 4 for two codes
    // + 2 for the time = 11; Dks needs 5 + 8 for codes + 4 bitmaps + 4 for two travels = 21.
    std::size_t needed;
};

class HigherKeyShortAnswer : public testing::TestWithParam<LengthRow> {};

TEST_P(HigherKeyShortAnswer, ThrowsInsteadOfReadingPastTheEnd) {
    const LengthRow& row = GetParam();
    // The two sizes straddle the limit, so a length check that is too strict fails as well as one
    // that is too loose.
    EXPECT_THROW(row.decode(Bytes(row.needed - 1)), Error);
    EXPECT_NO_THROW(row.decode(Bytes(row.needed)));
}

INSTANTIATE_TEST_SUITE_P(Rows, HigherKeyShortAnswer,
                         testing::Values(LengthRow{"None", hk::higherKeyNoneData, 5},
                                         LengthRow{"Dks", hk::higherKeyDKSData, 21},
                                         LengthRow{"Mpt", hk::higherKeyMPTData, 17},
                                         LengthRow{"Mt", hk::higherKeyMTData, 11},
                                         LengthRow{"Tgl", hk::higherKeyTGLData, 9},
                                         LengthRow{"End", hk::higherKeyENDData, 11},
                                         LengthRow{"Socd", hk::higherKeySOCDData, 14},
                                         LengthRow{"Rs", hk::higherKeyRSData, 13}),
                         [](const auto& info) { return info.param.name; });

// Four bytes end before the type at index 4, so picking a decoder already throws. Type 1 in a
// seven-byte answer throws because Dks needs 21. Type 9 has no decoder and gives an empty
// optional, not an error.
TEST(HigherKeyUnpack, ChecksTheTypeByteAndTheBodyLength) {
    EXPECT_THROW(hk::higherKeyUnpackData(bytesOf("06 01 02 03")), Error);
    EXPECT_THROW(hk::higherKeyUnpackData(bytesOf("06 01 02 03 01 04 00")), Error);
    EXPECT_EQ(hk::higherKeyUnpackData(bytesOf("06 01 02 03 09")), std::nullopt);
}

struct RefusedRow {
    std::string name;
    HigherKeyRecord record;
};

class HigherKeyRefuses : public testing::TestWithParam<RefusedRow> {};

TEST_P(HigherKeyRefuses, ThrowsError) {
    EXPECT_THROW(hk::setHigherKeyData(GetParam().record), Error);
}

// The limits probed are rows 0 to 5, columns 0 to 20, codes and times 0 to 65535, bitmaps 0 to 255
// and Socd modes 0 to 3. NaN needs its own row because ordered comparisons with it are false, so a
// plain below-zero or above-maximum test would let it through.
INSTANTIATE_TEST_SUITE_P(
    Rows, HigherKeyRefuses,
    testing::Values(
        RefusedRow{"Row6", {6, 0, std::monostate{}}},
        RefusedRow{"Column21", {0, 21, std::monostate{}}},
        RefusedRow{"NegativeRow", {-1, 0, std::monostate{}}},
        RefusedRow{"CodeAbove16Bits", {0, 0, HigherKeyMt{{0x10000, 0}, 200}}},
        RefusedRow{"NegativeCode", {0, 0, HigherKeyTgl{-4, 0}}},
        RefusedRow{"TimeAbove16Bits", {0, 0, HigherKeyMt{{4, 5}, 70000}}},
        RefusedRow{"NegativeDelay", {0, 0, HigherKeyEnd{{4, 5}, -1}}},
        RefusedRow{"BitmapAboveAByte", {0, 0, HigherKeyDks{{4, 0, 0, 0}, {256, 0, 0, 0}, {1, 2}}}},
        // 65.536 mm is 65536 micrometres, one more than 16 bits hold.
        RefusedRow{"TravelAbove16Bits", {0, 0, HigherKeyMpt{{4, 5, 6}, {0.5, 1, 65.536}}}},
        RefusedRow{"NegativeTravel", {0, 0, HigherKeyDks{{4, 0, 0, 0}, {1, 0, 0, 0}, {-0.1, 2}}}},
        RefusedRow{"NanDepth", {0, 0, HigherKeyMpt{{4, 5, 6}, {0.5, 1, std::nan("")}}}},
        RefusedRow{"SocdModeOutOfRange", {3, 1, HigherKeySocd{3, 3, {4, 7}, 0, 4}}},
        RefusedRow{"PartnerOffGrid", {3, 1, HigherKeyRs{3, 21, {4, 7}, 0}}},
        RefusedRow{"PartnerIsTheKeyItself", {3, 1, HigherKeySocd{3, 1, {4, 7}, 0, 0}}}),
    [](const auto& info) { return info.param.name; });

TEST(HigherKeyRead, RefusesPositionsOffTheGrid) {
    EXPECT_THROW(hk::getHigherKeyData(0, 21), Error);
    EXPECT_THROW(hk::getHigherKeyData(6, 0), Error);
}

TEST(HigherKeyDksTriggers, TogglesMapToBitsInStrokeOrder) {
    // Seven toggles cover eight bits: toggle 3 owns both 0x08 and 0x10, hence 0x18, and later
    // toggles sit one bit above their index, so toggle 4 is 0x20, bit 5.
    const std::vector<int> bits = {0x01, 0x02, 0x04, 0x18, 0x20, 0x40, 0x80};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        hk::DksTriggers only{};
        only[i] = true;
        EXPECT_EQ(hk::dksBitmap(only), bits[i]) << "toggle " << i;
        EXPECT_EQ(hk::dksTriggers(bits[i]), only) << "toggle " << i;
    }
    EXPECT_EQ(hk::dksBitmap(hk::dksTriggers(0xFF)), 0xFF);
}

// In 0x0D, which is 0x01 + 0x04 + 0x08, toggles 0 and 2 stay on and the lone 0x08 is ignored;
// encoding the result again would give 0x05.
TEST(HigherKeyDksTriggers, SpanTwoToThreeNeedsBothBits) {
    EXPECT_FALSE(hk::dksTriggers(0x08)[3]);
    EXPECT_FALSE(hk::dksTriggers(0x10)[3]);
    EXPECT_TRUE(hk::dksTriggers(0x18)[3]);
    // The other toggles of a byte with a lone span bit are unaffected.
    EXPECT_EQ(hk::dksTriggers(0x0D),
              (hk::DksTriggers{true, false, true, false, false, false, false}));
}

} // namespace
} // namespace vantrel
