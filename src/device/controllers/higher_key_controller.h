#pragma once

#include "protocol/frame.h"
#include "protocol/higher_key_records.h"

#include <QCoro/QCoroTask>
#include <array>
#include <optional>
#include <string>

namespace vantrel {

class DeviceBase;

// The outcome of one exchange of an SOCD pair write: the decoded echo, or why it failed.
struct HigherKeyWriteResult {
    bool ok = false;
    HigherKeyRecord record; // the echo, when ok
    std::string error;      // the failure text, when not ok
};
// Key A's exchange first, then the partner's.
using SocdWriteResults = std::array<HigherKeyWriteResult, 2>;

// The advanced function of each key position (HigherKey class). Travels and depths are in mm.
// Writes yield the keyboard's echo decoded as the type written.
class HigherKeyController {
public:
    explicit HigherKeyController(DeviceBase& base) : m_base(base) {}

    // The key's record in its current type; nothing when the type is unknown.
    QCoro::Task<std::optional<HigherKeyRecord>> getHigherKey(int row, int col);
    QCoro::Task<HigherKeyRecord> setHigherKeyNONE(int row, int col);
    QCoro::Task<HigherKeyRecord> setHigherKeyDKS(int row, int col, HigherKeyDks data);
    QCoro::Task<HigherKeyRecord> setHigherKeyMPT(int row, int col, HigherKeyMpt data);
    QCoro::Task<HigherKeyRecord> setHigherKeyMT(int row, int col, HigherKeyMt data);
    QCoro::Task<HigherKeyRecord> setHigherKeyTGL(int row, int col, HigherKeyTgl data);
    QCoro::Task<HigherKeyRecord> setHigherKeyEND(int row, int col, HigherKeyEnd data);
    // Two exchanges, key A's record then the partner's mirrored one; `data.socdMode` is the
    // `SocdMode` chosen with (row, col) as key A. A failed exchange is reported in its result
    // instead of failing the operation, so the caller learns what each key now holds.
    QCoro::Task<SocdWriteResults> setHigherKeySOCD(int row, int col, HigherKeySocd data);
    // One exchange carrying both records, each answered; yields key A's echo.
    QCoro::Task<HigherKeyRecord> setHigherKeyRS(int row, int col, HigherKeyRs data);

private:
    using Decoder = HigherKeyRecord (*)(const Bytes&);
    QCoro::Task<HigherKeyRecord> write(HigherKeyRecord record, Decoder decode);
    QCoro::Task<HigherKeyWriteResult> tryWrite(Frame frame);

    DeviceBase& m_base;
};

} // namespace vantrel
