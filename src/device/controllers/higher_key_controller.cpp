/*
 * Reads and writes the advanced function of single keys. Most setters wrap their data in a
 * HigherKeyRecord and pass it to write together with the decoder of that type, and a differing
 * echo fails the task. The SOCD setter takes another path: it sends its two frames through
 * tryWrite, which turns failures into results, so one half can fail while the other is still
 * attempted.
 */
#include "device/controllers/higher_key_controller.h"

#include "device/controllers/echoed_write.h"
#include "device/device_base.h"
#include "protocol/higher_key_protocol.h"

#include <exception>

namespace vantrel {

namespace hk = higherKeyProtocol;

QCoro::Task<std::optional<HigherKeyRecord>> HigherKeyController::getHigherKey(int row, int col) {
    co_return co_await m_base.sendProtocol(hk::getHigherKeyData(row, col), hk::higherKeyUnpackData);
}

// `decode` must belong to the type held in `record`, because it is applied to the request as well
// as to the answer. When the record makes several frames, the comparison is with the first.
QCoro::Task<HigherKeyRecord> HigherKeyController::write(HigherKeyRecord record, Decoder decode) {
    co_return co_await sendEchoedWrite(m_base, hk::setHigherKeyData(record), decode,
                                       "advanced key");
}

// Clears the key by writing a record with default-constructed data. Like its siblings it is a
// plain function that returns write's task.
QCoro::Task<HigherKeyRecord> HigherKeyController::setHigherKeyNONE(int row, int col) {
    return write(HigherKeyRecord{row, col, {}}, hk::higherKeyNoneData);
}

QCoro::Task<HigherKeyRecord> HigherKeyController::setHigherKeyDKS(int row, int col,
                                                                  HigherKeyDks data) {
    return write(HigherKeyRecord{row, col, data}, hk::higherKeyDKSData);
}

QCoro::Task<HigherKeyRecord> HigherKeyController::setHigherKeyMPT(int row, int col,
                                                                  HigherKeyMpt data) {
    return write(HigherKeyRecord{row, col, data}, hk::higherKeyMPTData);
}

QCoro::Task<HigherKeyRecord> HigherKeyController::setHigherKeyMT(int row, int col,
                                                                 HigherKeyMt data) {
    return write(HigherKeyRecord{row, col, data}, hk::higherKeyMTData);
}

QCoro::Task<HigherKeyRecord> HigherKeyController::setHigherKeyTGL(int row, int col,
                                                                  HigherKeyTgl data) {
    return write(HigherKeyRecord{row, col, data}, hk::higherKeyTGLData);
}

QCoro::Task<HigherKeyRecord> HigherKeyController::setHigherKeyEND(int row, int col,
                                                                  HigherKeyEnd data) {
    return write(HigherKeyRecord{row, col, data}, hk::higherKeyENDData);
}

// Goes through write although two keys are involved: the request's first frame is the one compared
// with the decoded echo.
QCoro::Task<HigherKeyRecord> HigherKeyController::setHigherKeyRS(int row, int col,
                                                                 HigherKeyRs data) {
    return write(HigherKeyRecord{row, col, data}, hk::higherKeyRSData);
}

// Turns an exception from the exchange, a refused echo included, into a result. The frame is taken
// by value so that the coroutine owns it while suspended.
QCoro::Task<HigherKeyWriteResult> HigherKeyController::tryWrite(Frame frame) {
    HigherKeyWriteResult result;
    try {
        result.record =
            co_await sendEchoedWrite(m_base, frame, hk::higherKeySOCDData, "advanced key");
        // Set only after the echo has matched; on failure `ok` stays false and `record` keeps its
        // defaults.
        result.ok = true;
    } catch (const std::exception& e) {
        // Copies the text, since the exception object does not outlive the handler.
        result.error = e.what();
    }
    co_return result;
}

QCoro::Task<SocdWriteResults> HigherKeyController::setHigherKeySOCD(int row, int col,
                                                                    HigherKeySocd data) {
    // Building both frames first refuses a bad pair before anything is written. The partner's
    // exchange is queued only when key A's has ended, as two separate commands.
    const std::vector<Frame> frames = hk::setHigherKeyData(HigherKeyRecord{row, col, data});
    SocdWriteResults results;
    // A failure here does not stop the partner's write. If key A is refused and the partner
    // accepts, the caller gets ok = false, then ok = true, and must deal with a half-written pair.
    results[0] = co_await tryWrite(frames.at(0));
    results[1] = co_await tryWrite(frames.at(1));
    co_return results;
}

} // namespace vantrel
