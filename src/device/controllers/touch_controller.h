#pragma once

#include "device/controllers/media_transfers.h"
#include "device/controllers/transfer_progress.h"
#include "protocol/touch_records.h"

#include <QCoro/QCoroTask>

namespace vantrel {

class DeviceBase;

// Haptic motors (Touch class): parameters, waveform upload, real-time stream and play functions.
// Decoded answers carry the status and its text and never fail on a bad status.
class TouchController {
public:
    explicit TouchController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<HapticParams> getHapticParams();
    QCoro::Task<HapticPositions> getHapticListAndPosition();
    QCoro::Task<HapticSizeAnswer> startHapticUpdate(int size);
    QCoro::Task<HapticDataAnswer> sendHapticData(int offset, Bytes data);
    QCoro::Task<HapticSizeAnswer> stopHapticUpdate(int size);
    // `control`: Stop, Start or TransmitDirect (data).
    QCoro::Task<RealTimeAnswer> hapticRealTime(enums::RealTimeControl control, int index,
                                               Bytes data = {});
    QCoro::Task<StatusAnswer> hapticFunction(HapticFunction function);

    // Stores a waveform (at most 65535 bytes) 56 bytes at a time, as a clip upload does; yields
    // the answer that ended the upload. A longer waveform fails before anything is sent.
    QCoro::Task<HapticSizeAnswer> updateHapticFile(Bytes data,
                                                   ProgressCallback<UploadProgress> progress = {});
    // Plays a waveform as it arrives, 60 bytes at a time.
    QCoro::Task<RealTimeAnswer> hapticRealTimeFlow(StreamData stream,
                                                   ProgressCallback<StreamProgress> progress = {});

private:
    DeviceBase& m_base;
};

} // namespace vantrel
