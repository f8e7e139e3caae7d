/*
 * Translates between HigherKeyRecord and the byte frames that read or write one key's advanced
 * function. Writing starts with a common five-byte head, then a putBody overload picked by the
 * variant's active alternative fills in the body; reading goes the other way, with the type byte
 * picking a decoder from a table. Both directions use the same offset constants, so a layout
 * change made there reaches encoder and decoder together. Values are range-checked before they are
 * narrowed to bytes, and a failed check throws Error before a frame is returned. SOCD and RS
 * involve two keys, so a full write of those yields a second, mirrored frame for the partner.
 */
#include "protocol/higher_key_protocol.h"

#include "protocol/answer_words.h"
#include "protocol/decimal.h"
#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/key_records.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vantrel::higherKeyProtocol {
namespace {

// The variant's alternatives must sit at their type numbers.
template <int Mode> using BodyOf = std::variant_alternative_t<Mode, HigherKeyData>;
// The variant index is written as the type byte and also selects the decoder, so reordering the
// alternatives would silently change the wire format. These checks turn such a change into a
// compile error.
static_assert(std::is_same_v<BodyOf<valueOf(enums::HigherKeyMode::NONE)>, std::monostate>);
static_assert(std::is_same_v<BodyOf<valueOf(enums::HigherKeyMode::DKS)>, HigherKeyDks>);
static_assert(std::is_same_v<BodyOf<valueOf(enums::HigherKeyMode::MPT)>, HigherKeyMpt>);
static_assert(std::is_same_v<BodyOf<valueOf(enums::HigherKeyMode::MT)>, HigherKeyMt>);
static_assert(std::is_same_v<BodyOf<valueOf(enums::HigherKeyMode::TGL)>, HigherKeyTgl>);
static_assert(std::is_same_v<BodyOf<valueOf(enums::HigherKeyMode::END)>, HigherKeyEnd>);
static_assert(std::is_same_v<BodyOf<valueOf(enums::HigherKeyMode::SOCD)>, HigherKeySocd>);
static_assert(std::is_same_v<BodyOf<valueOf(enums::HigherKeyMode::RS)>, HigherKeyRs>);

// Codes, travels, times and delays each take two bytes, low byte first.
constexpr std::size_t kWord = 2;

// Head shared by every record.
constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kSubCommandOffset = 1;
constexpr std::size_t kRowOffset = 2;
constexpr std::size_t kColOffset = 3;
constexpr std::size_t kTypeOffset = 4;
// Each End constant is one past the last byte of its record and serves as the minimum answer
// length.
constexpr std::size_t kHeadEnd = kTypeOffset + 1;

// DKS body.
constexpr std::size_t kDksCodesOffset = 5;
// Four codes fill bytes 5-12, the four one-byte bitmaps bytes 13-16 and the two travels bytes
// 17-20, so a DKS answer needs at least 21 bytes.
constexpr std::size_t kDksTriggersOffset = 13;
constexpr std::size_t kDksTravelsOffset = 17; // first travel, then second
constexpr std::size_t kDksEnd = kDksTravelsOffset + 2 * kWord;

// MPT body.
constexpr std::size_t kMptCodesOffset = 5;
// Three codes take bytes 5-10 and three depths bytes 11-16.
constexpr std::size_t kMptDepthsOffset = 11;
constexpr std::size_t kMptEnd = kMptDepthsOffset + 3 * kWord;

// MT body: tap code, hold code, time.
constexpr std::size_t kMtCodesOffset = 5;
constexpr std::size_t kMtTimeOffset = 9;
constexpr std::size_t kMtEnd = kMtTimeOffset + kWord;

// TGL body.
constexpr std::size_t kTglCodeOffset = 5;
constexpr std::size_t kTglTimeOffset = 7;
constexpr std::size_t kTglEnd = kTglTimeOffset + kWord;

// END body: press code, release code, delay.
constexpr std::size_t kEndCodesOffset = 5;
constexpr std::size_t kEndDelayOffset = 9;
constexpr std::size_t kEndEnd = kEndDelayOffset + kWord;

// SOCD and RS bodies share everything up to the delay; SOCD adds the resolution byte.
constexpr std::size_t kPairRowOffset = 5;
constexpr std::size_t kPairColOffset = 6;
constexpr std::size_t kPairCodesOffset = 7; // own output code, then the partner's
constexpr std::size_t kPairDelayOffset = 11;
constexpr std::size_t kRsEnd = kPairDelayOffset + kWord;
// This byte directly follows the delay in bytes 11-12. An RS answer may therefore end at 13 bytes,
// while SOCD needs 14.
constexpr std::size_t kSocdResolutionOffset = 13;
constexpr std::size_t kSocdEnd = kSocdResolutionOffset + 1;

constexpr int kMaxWord = 0xFFFF;
constexpr int kMaxByte = 0xFF;
constexpr int kMicrometresPerMm = 1000;
constexpr int kTravelDigits = 3;

// Bits of the seven DKS toggles in stroke order.
constexpr std::array<int, 7> kDksTriggerBits = {kDksPoint1, kDksSpan1To2, kDksPoint2, kDksSpan2To3,
                                                kDksPoint3, kDksSpan3To4, kDksPoint4};

// Both bounds are inclusive. The value is returned unchanged so that a check can sit inside the
// expression that uses it.
int checked(int value, int low, int high, const std::string& what) {
    if (value < low || value > high)
        throw Error(ErrorKind::BadInput, "advanced key: " + what + " " + std::to_string(value) +
                                             " is outside " + std::to_string(low) + ".." +
                                             std::to_string(high));
    return value;
}

// Must run before a position goes through lowByte, since the byte alone can't show that the
// original number was off the grid.
void checkPosition(int row, int col, const std::string& what) {
    checked(row, 0, kKeyGridRows - 1, what + " row");
    checked(col, 0, kKeyGridColumns - 1, what + " column");
}

void putWord(Frame& frame, std::size_t offset, int value, const std::string& what) {
    // The check comes before the cast because the cast wraps: 65536 would otherwise be written as
    // key code or time 0.
    const auto bytes = toLe16(static_cast<std::uint16_t>(checked(value, 0, kMaxWord, what)));
    frame[offset] = bytes[0];
    frame[offset + 1] = bytes[1];
}

template <std::size_t N>
void putKeyCodes(Frame& frame, std::size_t offset, const std::array<int, N>& codes) {
    for (std::size_t i = 0; i < N; ++i)
        putWord(frame, offset + i * kWord, codes[i], "key code");
}

// Millimetres to micrometres: exact decimal product to three places, fraction dropped.
void putTravel(Frame& frame, std::size_t offset, double mm) {
    // Written as a negated comparison so that NaN is rejected along with negative distances; mm <
    // 0 would let NaN through.
    if (!(mm >= 0))
        throw Error(ErrorKind::BadInput,
                    "advanced key: travel " + std::to_string(mm) + " mm is not a distance");
    // Decimal arithmetic avoids losing a micrometre to binary rounding: as a plain double product,
    // 1.005 x 1000 comes out just below 1005 and would be cut to 1004. A travel of 1.2 mm becomes
    // 1200, and 0.0019 mm becomes 1.
    const long long micrometres = Decimal::fromDouble(mm)
                                      .multiply(Decimal::fromInt(kMicrometresPerMm), kTravelDigits)
                                      .toInt();
    // Compared while still a long long, before the cast to int below. The largest travel that fits
    // is 65.535 mm.
    if (micrometres > kMaxWord)
        throw Error(ErrorKind::BadInput,
                    "advanced key: travel " + std::to_string(mm) + " mm does not fit 16 bits");
    putWord(frame, offset, static_cast<int>(micrometres), "travel");
}

template <std::size_t N>
void putTravels(Frame& frame, std::size_t offset, const std::array<double, N>& travels) {
    for (std::size_t i = 0; i < N; ++i)
        putTravel(frame, offset + i * kWord, travels[i]);
}

// NONE has no body, so the frame stays a head with type 0 and zeros after it.
void putBody(Frame&, const HigherKeyRecord&, std::monostate) {}

void putBody(Frame& frame, const HigherKeyRecord&, const HigherKeyDks& dks) {
    putKeyCodes(frame, kDksCodesOffset, dks.kcs);
    for (std::size_t i = 0; i < dks.trps.size(); ++i) {
        // Rebuilding the byte from its toggles writes the span 2-3 bits together.
        const int bitmap = checked(dks.trps[i], 0, kMaxByte, "DKS trigger bitmap");
        // A bitmap of 0x0C has point 2 and only one of the two span 2-3 bits; the round trip drops
        // the lone bit and writes 0x04.
        frame[kDksTriggersOffset + i] = dksBitmap(dksTriggers(bitmap));
    }
    putTravels(frame, kDksTravelsOffset, dks.dbs);
}

void putBody(Frame& frame, const HigherKeyRecord&, const HigherKeyMpt& mpt) {
    putKeyCodes(frame, kMptCodesOffset, mpt.kcs);
    putTravels(frame, kMptDepthsOffset, mpt.dbs);
}

void putBody(Frame& frame, const HigherKeyRecord&, const HigherKeyMt& mt) {
    putKeyCodes(frame, kMtCodesOffset, mt.kcs);
    putWord(frame, kMtTimeOffset, mt.time, "MT time");
}

void putBody(Frame& frame, const HigherKeyRecord&, const HigherKeyTgl& tgl) {
    putWord(frame, kTglCodeOffset, tgl.kcs, "key code");
    putWord(frame, kTglTimeOffset, tgl.time, "TGL time");
}

void putBody(Frame& frame, const HigherKeyRecord&, const HigherKeyEnd& end) {
    putKeyCodes(frame, kEndCodesOffset, end.kcs);
    putWord(frame, kEndDelayOffset, end.delay, "END delay");
}

// Shared by SOCD and RS, whose structs use the same member names for the partner, codes and delay.
// The owner is passed in because the partner can only be judged against the key that holds the
// record.
template <typename Pair>
void putPairBody(Frame& frame, const HigherKeyRecord& owner, const Pair& pair) {
    checkPosition(pair.row2, pair.col2, "partner");
    // A key paired with itself would make setHigherKeyData produce two frames for one position,
    // with the codes swapped between them.
    if (pair.row2 == owner.row && pair.col2 == owner.col)
        throw Error(ErrorKind::BadInput, "advanced key: a key pair needs two different keys");
    frame[kPairRowOffset] = lowByte(pair.row2);
    frame[kPairColOffset] = lowByte(pair.col2);
    putKeyCodes(frame, kPairCodesOffset, pair.kcs);
    putWord(frame, kPairDelayOffset, pair.delay, "pair delay");
}

void putBody(Frame& frame, const HigherKeyRecord& owner, const HigherKeySocd& socd) {
    putPairBody(frame, owner, socd);
    // Checked against the enumeration's members rather than a numeric range, so a byte that has no
    // SocdMode is never sent.
    if (!fromValue<enums::SocdMode>(socd.socdMode))
        throw Error(ErrorKind::BadInput, "advanced key: SOCD resolution " +
                                             std::to_string(socd.socdMode) + " is not a SocdMode");
    frame[kSocdResolutionOffset] = lowByte(socd.socdMode);
}

void putBody(Frame& frame, const HigherKeyRecord& owner, const HigherKeyRs& rs) {
    putPairBody(frame, owner, rs);
}

// The resolution byte of key B for a pair written with `SocdMode` seen from key A: priority
// to A is priority to the partner when seen from B; Cover and Neutral are symmetric.
int mirroredResolution(int socdMode) {
    // Mirroring twice gives back the starting value, so it doesn't matter which of the two keys is
    // treated as key A.
    if (socdMode == valueOf(enums::SocdMode::PriorityA))
        return valueOf(enums::SocdMode::PriorityB);
    if (socdMode == valueOf(enums::SocdMode::PriorityB))
        return valueOf(enums::SocdMode::PriorityA);
    return socdMode;
}

// Key B's record of a pair: it names key A as partner and lists its own output code first.
template <typename Pair> HigherKeyRecord partnerRecord(const HigherKeyRecord& owner, Pair pair) {
    // The partner's position is saved before the owner's overwrites it; pair is a by-value copy,
    // so the caller's record is untouched. For a key at (2, 1) with partner (2, 3) and codes {4,
    // 7}, the result is a record at (2, 3) with partner (2, 1) and codes {7, 4}. The delay is the
    // same for both keys.
    const int row = pair.row2;
    const int col = pair.col2;
    pair.row2 = owner.row;
    pair.col2 = owner.col;
    std::swap(pair.kcs[0], pair.kcs[1]);
    // Decided at compile time because HigherKeyRs has no socdMode member to mirror.
    if constexpr (std::is_same_v<Pair, HigherKeySocd>)
        pair.socdMode = mirroredResolution(pair.socdMode);
    return HigherKeyRecord{row, col, pair};
}

Frame head(int subCommand, int row, int col, int type) {
    checkPosition(row, col, "key");
    // Zero-filled, so bytes that a body doesn't write go out as 0.
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::HigherKey));
    frame[kSubCommandOffset] = lowByte(subCommand);
    frame[kRowOffset] = lowByte(row);
    frame[kColOffset] = lowByte(col);
    frame[kTypeOffset] = lowByte(type);
    return frame;
}

// N comes from the caller and fixes how many consecutive words are read; wordsAt<3> at offset 5
// reads bytes 5-10.
template <std::size_t N> std::array<int, N> wordsAt(const Bytes& answer, std::size_t offset) {
    std::array<int, N> words{};
    for (std::size_t i = 0; i < N; ++i)
        words[i] = le16At(answer, offset + i * kWord);
    return words;
}

// The inverse of putTravels: a stored 1200 becomes 1.2 mm. Three decimal places are enough to hold
// any whole number of micrometres.
template <std::size_t N> std::array<double, N> travelsAt(const Bytes& answer, std::size_t offset) {
    std::array<double, N> travels{};
    for (std::size_t i = 0; i < N; ++i)
        travels[i] = decimalOp("divide", static_cast<double>(le16At(answer, offset + i * kWord)),
                               static_cast<double>(kMicrometresPerMm), kTravelDigits);
    return travels;
}

// The record's position, after checking the answer holds everything up to `end`.
HigherKeyRecord positionOf(const Bytes& answer, std::size_t end) {
    // Decoders call this first with their own End constant, and their direct indexing afterwards
    // relies on it. The class and type bytes are not looked at here.
    requireLength(answer, end);
    return HigherKeyRecord{answer[kRowOffset], answer[kColOffset], std::monostate{}};
}

// Expects the length to have been checked already. For SOCD the resolution stays at its default of
// 0 until the decoder fills it in.
template <typename Pair> Pair pairAt(const Bytes& answer) {
    Pair pair;
    pair.row2 = answer[kPairRowOffset];
    pair.col2 = answer[kPairColOffset];
    pair.kcs = wordsAt<2>(answer, kPairCodesOffset);
    pair.delay = le16At(answer, kPairDelayOffset);
    return pair;
}

} // namespace

DksTriggers dksTriggers(int bitmap) {
    DksTriggers triggers{};
    // Comparing with the whole mask, rather than testing for nonzero, is what makes the two-bit
    // span need both bits. For 0x0D, points 1 and 2 are on, and the leftover 0x08 doesn't switch
    // on span 2-3.
    for (std::size_t i = 0; i < triggers.size(); ++i)
        triggers[i] = (bitmap & kDksTriggerBits[i]) == kDksTriggerBits[i];
    return triggers;
}

std::uint8_t dksBitmap(const DksTriggers& triggers) {
    // The seven masks don't overlap and together cover 0xFF, so the result fits one byte. Span 2-3
    // contributes 0x18 as a unit.
    int bitmap = 0;
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i])
            bitmap |= kDksTriggerBits[i];
    return lowByte(bitmap);
}

Frame getHigherKeyData(int row, int col) {
    // A read request is the head alone, type byte 0.
    return head(valueOf(enums::ReadWrite::Read), row, col, valueOf(enums::HigherKeyMode::NONE));
}

Frame setHigherKeyRecord(const HigherKeyRecord& record) {
    // The head already carries the type number, taken from the same variant index that picks the
    // putBody overload on the next line, so type byte and body can't disagree. A new alternative
    // without an overload fails to compile.
    Frame frame = head(valueOf(enums::ReadWrite::Write), record.row, record.col, record.mode());
    std::visit([&](const auto& body) { putBody(frame, record, body); }, record.data);
    return frame;
}

std::vector<Frame> setHigherKeyData(const HigherKeyRecord& record) {
    // The record's own frame is built first, so its position, partner and values have been
    // validated before they are mirrored. If either frame throws, the caller receives none, and a
    // pair is not left half written by this function.
    std::vector<Frame> frames{setHigherKeyRecord(record)};
    if (const auto* socd = std::get_if<HigherKeySocd>(&record.data))
        frames.push_back(setHigherKeyRecord(partnerRecord(record, *socd)));
    else if (const auto* rs = std::get_if<HigherKeyRs>(&record.data))
        frames.push_back(setHigherKeyRecord(partnerRecord(record, *rs)));
    return frames;
}

std::optional<HigherKeyRecord> higherKeyUnpackData(const Bytes& answer) {
    using Decoder = HigherKeyRecord (*)(const Bytes&);
    // Indexed by the type byte.
    static constexpr std::array<Decoder, std::variant_size_v<HigherKeyData>> kDecoders = {
        &higherKeyNoneData, &higherKeyDKSData, &higherKeyMPTData,  &higherKeyMTData,
        &higherKeyTGLData,  &higherKeyENDData, &higherKeySOCDData, &higherKeyRSData};
    // Only the head is required at this point, because the full length depends on the type byte;
    // the chosen decoder then checks its own.
    requireLength(answer, kHeadEnd);
    const std::size_t type = answer[kTypeOffset];
    // The table has eight entries, so type 7 still decodes and type 8 returns nothing. The test
    // must come before the table is indexed with a byte from the keyboard.
    if (type >= kDecoders.size())
        return std::nullopt;
    return kDecoders[type](answer);
}

HigherKeyRecord higherKeyNoneData(const Bytes& answer) {
    // The body is already std::monostate, so the position is the whole result.
    return positionOf(answer, kHeadEnd);
}

HigherKeyRecord higherKeyDKSData(const Bytes& answer) {
    // This sets the position and leaves the body empty until record.data is assigned below.
    HigherKeyRecord record = positionOf(answer, kDksEnd);
    HigherKeyDks dks;
    dks.kcs = wordsAt<4>(answer, kDksCodesOffset);
    // Bitmaps are kept as received; dksTriggers applies the span 2-3 rule when they are read.
    for (std::size_t i = 0; i < dks.trps.size(); ++i)
        dks.trps[i] = answer[kDksTriggersOffset + i];
    dks.dbs = travelsAt<2>(answer, kDksTravelsOffset);
    record.data = dks;
    return record;
}

HigherKeyRecord higherKeyMPTData(const Bytes& answer) {
    HigherKeyRecord record = positionOf(answer, kMptEnd);
    record.data =
        HigherKeyMpt{wordsAt<3>(answer, kMptCodesOffset), travelsAt<3>(answer, kMptDepthsOffset)};
    return record;
}

HigherKeyRecord higherKeyMTData(const Bytes& answer) {
    HigherKeyRecord record = positionOf(answer, kMtEnd);
    record.data = HigherKeyMt{wordsAt<2>(answer, kMtCodesOffset), le16At(answer, kMtTimeOffset)};
    return record;
}

HigherKeyRecord higherKeyTGLData(const Bytes& answer) {
    HigherKeyRecord record = positionOf(answer, kTglEnd);
    record.data = HigherKeyTgl{le16At(answer, kTglCodeOffset), le16At(answer, kTglTimeOffset)};
    return record;
}

HigherKeyRecord higherKeyENDData(const Bytes& answer) {
    HigherKeyRecord record = positionOf(answer, kEndEnd);
    record.data =
        HigherKeyEnd{wordsAt<2>(answer, kEndCodesOffset), le16At(answer, kEndDelayOffset)};
    return record;
}

HigherKeyRecord higherKeySOCDData(const Bytes& answer) {
    HigherKeyRecord record = positionOf(answer, kSocdEnd);
    auto socd = pairAt<HigherKeySocd>(answer);
    // Stored as received, without the SocdMode check made when writing, so a record read with an
    // unknown resolution byte is refused if it is written back.
    socd.socdMode = answer[kSocdResolutionOffset];
    record.data = socd;
    return record;
}

HigherKeyRecord higherKeyRSData(const Bytes& answer) {
    HigherKeyRecord record = positionOf(answer, kRsEnd);
    record.data = pairAt<HigherKeyRs>(answer);
    return record;
}

AnswerRules answerRules() {
    // Row and column tell apart the answers to the two frames of a pair, which share class and
    // sub-command. The type byte is not compared.
    constexpr AnswerMatch position = AnswerMatch::echoing({kClassOffset, kRowOffset, kColOffset});
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(enums::ReadWrite::Read)), {}, position},
        {lowByte(valueOf(enums::ReadWrite::Write)), {}, position},
    };
    return rules;
}

} // namespace vantrel::higherKeyProtocol
