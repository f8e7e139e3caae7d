#pragma once

// Messages of the HigherKey command class (6): one advanced function per key position.

#include "protocol/answer_match.h"
#include "protocol/frame.h"
#include "protocol/higher_key_records.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::higherKeyProtocol {

// DKS trigger bitmap of one slot. The stroke has four points: 1 the press passes the first
// travel, 2 the press passes the second, 3 the release passes back over the second, 4 the
// release passes back over the first.
inline constexpr int kDksPoint1 = 0x01;
inline constexpr int kDksSpan1To2 = 0x02;
inline constexpr int kDksPoint2 = 0x04;
// The key held beyond the second travel: two bits that only count together.
inline constexpr int kDksSpan2To3 = 0x18;
inline constexpr int kDksPoint3 = 0x20;
inline constexpr int kDksSpan3To4 = 0x40;
inline constexpr int kDksPoint4 = 0x80;

// The seven toggles of a slot in stroke order: point 1, span 1-2, point 2, span 2-3, point 3,
// span 3-4, point 4.
using DksTriggers = std::array<bool, 7>;
// Span 2-3 is on only when both of its bits are set.
DksTriggers dksTriggers(int bitmap);
std::uint8_t dksBitmap(const DksTriggers& triggers);

// Read request for the key at (row, col); the answer is that key's record.
Frame getHigherKeyData(int row, int col);

// Write frame of one key's own record, as it is (SOCD: `socdMode` is this key's resolution byte).
Frame setHigherKeyRecord(const HigherKeyRecord& record);

// The frames that write `record`: one, or for SOCD and RS two, the record's key (key A) first,
// then the partner's mirrored record. For SOCD, `socdMode` is the `SocdMode` chosen with the
// record's key as key A. Throws Error for positions off the grid and values that do not fit.
std::vector<Frame> setHigherKeyData(const HigherKeyRecord& record);

// The record in an answer to a read or a write, chosen by its type byte; nothing for a type
// above 7. A short answer throws Error.
std::optional<HigherKeyRecord> higherKeyUnpackData(const Bytes& answer);

// An answer decoded as one given type, whatever its type byte says.
HigherKeyRecord higherKeyNoneData(const Bytes& answer);
HigherKeyRecord higherKeyDKSData(const Bytes& answer);
HigherKeyRecord higherKeyMPTData(const Bytes& answer);
HigherKeyRecord higherKeyMTData(const Bytes& answer);
HigherKeyRecord higherKeyTGLData(const Bytes& answer);
HigherKeyRecord higherKeyENDData(const Bytes& answer);
HigherKeyRecord higherKeySOCDData(const Bytes& answer);
HigherKeyRecord higherKeyRSData(const Bytes& answer);

// What the answers repeat: the class and the key position. Their sub-command byte is not
// examined (a write is answered with the record as stored).
AnswerRules answerRules();

} // namespace vantrel::higherKeyProtocol
