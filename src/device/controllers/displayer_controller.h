#pragma once

#include "device/controllers/transfer_progress.h"
#include "protocol/displayer_records.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>
#include <cstdint>
#include <vector>

namespace vantrel {

class DeviceBase;

// The keyboard's screen (Displayer class): display information, boot image and animation upload.
class DisplayerController {
public:
    static constexpr qint64 kGifTimeout = 10000;
    // The keyboard erases the whole slot before it answers the start of an upload.
    static constexpr qint64 kUploadSetupTimeout = 30000;

    explicit DisplayerController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<DisplayerInfo> getDisplayerInfo();
    // Plays `slot` at start-up. Yields the answer as received.
    QCoro::Task<Bytes> setDisplayerBoot(int slot);
    // One write chunk. Yields the answer as received.
    QCoro::Task<Bytes> setDisplayerFlash(DisplayerFlashChunk chunk);
    QCoro::Task<DisplayerGifAnswer> setDisplayerGIF(int slot, int count, std::uint32_t frameBytes,
                                                    qint64 timeout = kGifTimeout);
    QCoro::Task<Bytes> setDisplayerImageResources(int a = 0, int b = 0);

    // Writes `frames` (keyboard bytes, see displayerProtocol::encodeFrame) into `slot`: the start
    // message, then every frame padded to 4096 bytes in 56-byte chunks, each answer awaited.
    // Yields false when the keyboard refused the start (reported as "error"); a failed exchange
    // ends the upload with that failure.
    QCoro::Task<bool> updateDisplayerGIF(int slot, int count, std::uint32_t frameBytes,
                                         std::vector<Bytes> frames,
                                         ProgressCallback<DisplayerProgress> progress = {});

private:
    DeviceBase& m_base;
};

} // namespace vantrel
