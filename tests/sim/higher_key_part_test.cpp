// Advanced keys on the virtual keyboard: round trips through the facade for every kind, pairs
// as two records, deletion, profiles, factory reset, and the raw answers to odd requests.

#include "keyboard_flow.h"
#include "protocol/enums.h"
#include "sim/higher_key_part.h"
#include "sim_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <type_traits>
#include <variant>

namespace vantrel {
namespace {

// The facade connected to a virtual keyboard, in virtual time.
class HigherKeyFlow : public ::testing::Test {
protected:
    // Writes one key's record with the facade operation of its kind; yields the echo.
    HigherKeyRecord write(const HigherKeyRecord& r) {
        // The visitor picks the operation from the type held in the record. The branches call
        // different functions, so the return type is spelled out to make them all give the same
        // kind of task. The lambda just passes that task on, and `r` outlives it because the task
        // is run to its end before `write` returns. SOCD has no branch: its operation gives two
        // results, so its test calls it directly.
        auto task = std::visit(
            [&](const auto& data) -> QCoro::Task<HigherKeyRecord> {
                using T = std::decay_t<decltype(data)>;
                if constexpr (std::is_same_v<T, HigherKeyDks>)
                    return sdk.higherKeyController().setHigherKeyDKS(r.row, r.col, data);
                else if constexpr (std::is_same_v<T, HigherKeyMpt>)
                    return sdk.higherKeyController().setHigherKeyMPT(r.row, r.col, data);
                else if constexpr (std::is_same_v<T, HigherKeyMt>)
                    return sdk.higherKeyController().setHigherKeyMT(r.row, r.col, data);
                else if constexpr (std::is_same_v<T, HigherKeyTgl>)
                    return sdk.higherKeyController().setHigherKeyTGL(r.row, r.col, data);
                else if constexpr (std::is_same_v<T, HigherKeyEnd>)
                    return sdk.higherKeyController().setHigherKeyEND(r.row, r.col, data);
                else if constexpr (std::is_same_v<T, HigherKeyRs>)
                    return sdk.higherKeyController().setHigherKeyRS(r.row, r.col, data);
                else
                    return sdk.higherKeyController().setHigherKeyNONE(r.row, r.col);
            },
            r.data);
        return flow.run(std::move(task));
    }
    std::optional<HigherKeyRecord> read(int row, int col) {
        return flow.run(sdk.higherKeyController().getHigherKey(row, col));
    }
    // The empty braces give the variant's first alternative, which stands for a key without a
    // function. Writing such a record is how the tests delete one.
    static HigherKeyRecord none(int row, int col) { return {row, col, {}}; }

    // Must stay first: members are initialized in the order they are declared, and the next two
    // are taken from `flow`.
    test::KeyboardFlow flow{"vantrel75"};
    DeviceSdk& sdk = flow.sdk;
    std::shared_ptr<sim::VirtualKeyboard> keyboard = flow.keyboard;
};

// One record per single-key kind, with values at the edges of their fields.
const std::vector<HigherKeyRecord> kSingleKeyRecords = {
    {2, 3, HigherKeyDks{{4, 0, 0xFFFF, 7}, {0x01, 0x9A, 0xFF, 0}, {1.5, 3.0}}},
    {0, 0, HigherKeyDks{{4, 5, 6, 7}, {0x18, 0, 0, 0x80}, {0.001, 65.535}}},
    {5, 20, HigherKeyMpt{{4, 5, 6}, {0.2, 1.234, 3.999}}},
    {1, 1, HigherKeyMt{{41, 224}, 200}},
    {3, 7, HigherKeyTgl{57, 0}},
    {4, 12, HigherKeyEnd{{22, 26}, 65535}},
};

// Travel goes over the wire in thousandths, so 0.001 and 65.535 are 1 and 65535, the ends of a
// 16-bit field. The checks run echo first, then read, because an echo alone would not show that
// the record was stored.
TEST_F(HigherKeyFlow, EachKindIsEchoedStoredAndReadBack) {
    for (const auto& record : kSingleKeyRecords) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << record.mode() << " at " << record.row << "," << record.col);
        // The key has to be empty beforehand, or the read after the write could be finding an
        // older record.
        EXPECT_EQ(read(record.row, record.col), none(record.row, record.col));
        EXPECT_EQ(write(record), record);
        EXPECT_EQ(read(record.row, record.col), record);
    }
    // A later write of another kind replaces the key's function.
    const HigherKeyRecord mt{2, 3, HigherKeyMt{{4, 5}, 150}};
    // Key 2,3 still holds the DKS record from the loop, so this shows that the new kind takes its
    // place and does not merge with it.
    write(mt);
    EXPECT_EQ(read(2, 3), mt);
}

// SOCD as the program writes it: `socdMode` is chosen with (row, col) as key A; the partner's
// record holds the resolution seen from the partner.
struct SocdRow {
    int chosen;
    int seenFromA;
    int seenFromB;
};

TEST_F(HigherKeyFlow, SocdPairIsTwoMirroredRecords) {
    // Modes 1 and 2 swap when seen from the partner, while 0 and 3 look the same from both sides.
    // Choosing 1 must therefore store 1 on key A and 2 on key B.
    const std::vector<SocdRow> rows = {{0, 0, 0}, {1, 1, 2}, {2, 2, 1}, {3, 3, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        const auto results = flow.run(
            sdk.higherKeyController().setHigherKeySOCD(3, 1, {3, 3, {4, 7}, 5, row.chosen}));
        // The two halves are written separately and can fail separately, so both must have
        // succeeded before their records are compared; the error texts are printed if not.
        ASSERT_TRUE(results[0].ok && results[1].ok) << results[0].error << results[1].error;
        const HigherKeyRecord a{3, 1, HigherKeySocd{3, 3, {4, 7}, 5, row.seenFromA}};
        // The partner's record points back at 3,1 and lists the key codes the other way round, {7,
        // 4}, with the 5 unchanged.
        const HigherKeyRecord b{3, 3, HigherKeySocd{3, 1, {7, 4}, 5, row.seenFromB}};
        EXPECT_EQ(results[0].record, a);
        EXPECT_EQ(results[1].record, b);
        EXPECT_EQ(read(3, 1), a);
        EXPECT_EQ(read(3, 3), b);
    }
}

TEST_F(HigherKeyFlow, RapidStrikePairIsTwoRecordsAndDeletedHalfByHalf) {
    const HigherKeyRecord a{2, 1, HigherKeyRs{2, 3, {4, 7}, 10}};
    // The write yields the record of the key it was called for. The partner's record is stored as
    // well, but it shows only when that key is read.
    EXPECT_EQ(write(a), a);
    EXPECT_EQ(read(2, 1), a);
    EXPECT_EQ(read(2, 3), (HigherKeyRecord{2, 3, HigherKeyRs{2, 1, {7, 4}, 10}}));

    // Deleting acts on one key. To remove a pair completely, both keys have to be cleared.
    EXPECT_EQ(write(none(2, 1)), none(2, 1));
    EXPECT_EQ(read(2, 1), none(2, 1));
    EXPECT_EQ(read(2, 3)->mode(), valueOf(enums::HigherKeyMode::RS))
        << "the partner keeps its half";
    write(none(2, 3));
    EXPECT_EQ(read(2, 3), none(2, 3));
}

TEST_F(HigherKeyFlow, EachProfileHoldsItsOwnFunctions) {
    const HigherKeyRecord first{1, 2, HigherKeyTgl{30, 0}};
    const HigherKeyRecord second{1, 2, HigherKeyMt{{31, 32}, 180}};
    write(first);
    // The slot is changed directly in the keyboard's state, with no request and no report, so this
    // tests the storage alone.
    keyboard->state().profileSlot = 2;
    EXPECT_EQ(read(1, 2), none(1, 2));
    write(second);
    keyboard->state().profileSlot = 0;
    // Read again after the other profile was written, to show that the second write at the same
    // position left this one alone.
    EXPECT_EQ(read(1, 2), first);
    keyboard->state().profileSlot = 2;
    EXPECT_EQ(read(1, 2), second);
}

TEST_F(HigherKeyFlow, FactoryResetClearsEveryProfileForItsScopesOnly) {
    const HigherKeyRecord record{4, 4, HigherKeyEnd{{4, 5}, 30}};
    // Two scopes that must clear the functions and two that must not, with All first.
    for (const auto scope : {enums::RestoreScope::All, enums::RestoreScope::HigherKey,
                             enums::RestoreScope::Macro, enums::RestoreScope::Lighting}) {
        SCOPED_TRACE(nameOf(scope));
        // The first and last profile. Both are written anew for each scope, because the scope
        // before may have cleared them.
        for (int profile : {0, 3}) {
            keyboard->state().profileSlot = profile;
            write(record);
        }
        // The reset runs while profile 3 is in use, so the check of profile 0 shows that it
        // reaches beyond the current one.
        keyboard->state().factoryReset(valueOf(scope));
        const bool cleared =
            scope == enums::RestoreScope::All || scope == enums::RestoreScope::HigherKey;
        for (int profile : {0, 3}) {
            keyboard->state().profileSlot = profile;
            EXPECT_EQ(read(4, 4), cleared ? none(4, 4) : record) << "profile " << profile;
        }
    }
}

using Exchange = test::KeyboardFlow::Exchange;

// Class 06, sub-command 02, key 2,3 and type 1, then four 16-bit key codes, four single bytes and
// two travel values. The last are thousandths, low byte first: dc05 is 0x05DC = 1500, or 1.5, and
// b80b is 3000, or 3.0.
const char* const kDks23 = "0602020301040000000000000001000000dc05b80b";

TEST(HigherKeyAnswers, AreByteExactAndNeverStoreWhatTheKeyboardCannotHold) {
    // The exchanges run in order on one keyboard, and later steps rely on earlier ones. A write is
    // echoed even when it is refused, so the echo says nothing about storage; that is why a read
    // follows several of the bad writes. In the span step the byte 08 has bit 3 set without bit 2,
    // and it comes back as 00.
    const std::vector<Exchange> script = {
        {"DKS at 2,3 is echoed", kDks23, kDks23},
        {"read answers the record", "0601020300", "0601020301040000000000000001000000dc05b80b"},
        {"unknown type is echoed", "0602020308aa", "0602020308aa"},
        {"... and stores nothing", "0601020300", "0601020301040000000000000001000000dc05b80b"},
        {"SOCD paired with itself", "060203010603010400070000000001",
         "060203010603010400070000000001"},
        {"... is not stored", "0601030100", "0601030100"},
        {"SOCD with resolution 9", "0602030106030304000700000009", "0602030106030304000700000009"},
        {"... is not stored", "0601030100", "0601030100"},
        {"RS partner off the grid", "060203010707000400070000", "060203010707000400070000"},
        {"read off the grid", "0601060000", "0601060000"},
        {"write off the grid", "0602001504010000", "0602001504010000"},
        {"unknown sub-command", "0603020300", "0603"},
        {"span 2-3 bits are stored together", "060201010104000000000000000800000010002000",
         "060201010104000000000000000000000010002000"},
        {"delete", "0602020300", "0602020300"},
        {"deleted reads as NONE", "0601020300", "0601020300"},
    };
    test::KeyboardFlow flow("vantrel108");
    flow.expectAnswers(script);
    // After the delete no record is left at all. The NONE that the read returned is how an absent
    // record is answered, not something stored.
    EXPECT_FALSE(flow.keyboard->part<sim::HigherKeyPart>()->recordAt(0, 2, 3).has_value());
    // The record from the span step is still there, so deleting 2,3 did not touch other keys.
    EXPECT_EQ(flow.keyboard->part<sim::HigherKeyPart>()->recordAt(0, 1, 1)->mode(),
              valueOf(enums::HigherKeyMode::DKS));
}

} // namespace
} // namespace vantrel
