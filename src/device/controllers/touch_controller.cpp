/*
 * Sends haptic commands through the DeviceBase and decodes their answers, one request per call for
 * the simple methods. The two long transfers are built on these: the file update hands start, stop
 * and piece-sending steps to runUpload, and the real-time flow hands a sender to streamRealTime.
 * The order of steps within a transfer is left to those helpers.
 */
#include "device/controllers/touch_controller.h"

#include "device/device_base.h"
#include "protocol/touch_protocol.h"

namespace vantrel {

namespace tp = touchProtocol;

QCoro::Task<HapticParams> TouchController::getHapticParams() {
    co_return co_await m_base.sendProtocol(tp::getHapticParams(), tp::hapticParamsData);
}

QCoro::Task<HapticPositions> TouchController::getHapticListAndPosition() {
    co_return co_await m_base.sendProtocol(tp::getHapticListAndPosition(), tp::hapticPositionsData);
}

QCoro::Task<HapticSizeAnswer> TouchController::startHapticUpdate(int size) {
    co_return co_await m_base.sendProtocol(tp::startHapticUpdate(size), tp::hapticSizeData);
}

QCoro::Task<HapticDataAnswer> TouchController::sendHapticData(int offset, Bytes data) {
    co_return co_await m_base.sendProtocol(tp::sendHapticData(offset, data), tp::hapticDataData);
}

QCoro::Task<HapticSizeAnswer> TouchController::stopHapticUpdate(int size) {
    co_return co_await m_base.sendProtocol(tp::stopHapticUpdate(size), tp::hapticSizeData);
}

QCoro::Task<RealTimeAnswer> TouchController::hapticRealTime(enums::RealTimeControl control,
                                                            int index, Bytes data) {
    co_return co_await m_base.sendProtocol(tp::hapticRealTime(control, index, data),
                                           tp::hapticRealTimeData);
}

QCoro::Task<StatusAnswer> TouchController::hapticFunction(HapticFunction function) {
    co_return co_await m_base.sendProtocol(tp::hapticFunction(function), tp::hapticStatusData);
}

QCoro::Task<HapticSizeAnswer>
TouchController::updateHapticFile(Bytes data, ProgressCallback<UploadProgress> progress) {
    // Cut first: a waveform too long for 16-bit offsets fails before anything is sent.
    auto pieces = tp::sendHapticDataPieces(data);
    // The cut above has already refused a waveform longer than 65535 bytes, so this cast cannot
    // overflow.
    const int size = static_cast<int>(data.size());
    // The steps copy `size` but hold a plain `this`, so the controller must outlive the upload.
    UploadSteps<HapticSizeAnswer> steps{
        [this, size] { return startHapticUpdate(size); },
        [this, size] { return stopHapticUpdate(size); },
        [this](Frame frame) -> QCoro::Task<void> {
            // The decoded answer is dropped here, so this step can report trouble to runUpload
            // only by throwing.
            co_await m_base.sendProtocol(frame, tp::hapticDataData);
        },
    };
    co_return co_await runUpload(std::move(steps), std::move(pieces), size, std::move(progress));
}

QCoro::Task<RealTimeAnswer>
TouchController::hapticRealTimeFlow(StreamData stream, ProgressCallback<StreamProgress> progress) {
    // Fits hapticRealTime to the sender type that streamRealTime takes; the data is moved on, so a
    // chunk is not copied at this hop.
    RealTimeSender send = [this](enums::RealTimeControl control, int index, Bytes data) {
        return hapticRealTime(control, index, std::move(data));
    };
    co_return co_await streamRealTime(std::move(send), std::move(stream), std::move(progress));
}

} // namespace vantrel
