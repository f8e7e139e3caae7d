/*
 * Runs the screen's exchanges through DeviceBase, from single commands to a whole animation
 * upload. The upload awaits setDisplayerGIF first, then passes every frame's chunks one at a time
 * to setDisplayerFlash, carrying a running write address from frame to frame. Progress goes to the
 * caller's callback along the way.
 */
#include "device/controllers/displayer_controller.h"

#include "device/device_base.h"
#include "protocol/displayer_protocol.h"

#include <algorithm>
#include <numeric>

namespace vantrel {

namespace {

// Identity decoder: sendProtocol needs a function to turn the answer into a result, and this one
// yields the bytes unchanged.
Bytes answerAsReceived(const Bytes& answer) {
    return answer;
}

DisplayerProgress progressOf(const char* status, std::int64_t current, std::int64_t total,
                             int percentage, int index) {
    DisplayerProgress progress;
    progress.current = current;
    progress.total = total;
    progress.percentage = percentage;
    progress.updateStatus = status;
    progress.index = index;
    return progress;
}

} // namespace

QCoro::Task<DisplayerInfo> DisplayerController::getDisplayerInfo() {
    co_return co_await m_base.sendProtocol(displayerProtocol::displayerInfo(),
                                           displayerProtocol::displayerInfoData);
}

QCoro::Task<Bytes> DisplayerController::setDisplayerBoot(int slot) {
    co_return co_await m_base.sendProtocol(displayerProtocol::bootAnimation(slot),
                                           answerAsReceived);
}

QCoro::Task<Bytes> DisplayerController::setDisplayerFlash(DisplayerFlashChunk chunk) {
    co_return co_await m_base.sendProtocol(displayerProtocol::displayerFlash(chunk),
                                           answerAsReceived);
}

QCoro::Task<DisplayerGifAnswer> DisplayerController::setDisplayerGIF(int slot, int count,
                                                                     std::uint32_t frameBytes,
                                                                     qint64 timeout) {
    co_return co_await m_base.sendProtocol(displayerProtocol::displayerGif(slot, count, frameBytes),
                                           displayerProtocol::displayerGifData, timeout);
}

QCoro::Task<Bytes> DisplayerController::setDisplayerImageResources(int a, int b) {
    co_return co_await m_base.sendProtocol(displayerProtocol::imageResources(a, b),
                                           answerAsReceived);
}

// `frames` and `progress` are taken by value so that they live in the coroutine frame. The loop
// suspends at each chunk, and a reference to a caller's temporary would dangle by then.
QCoro::Task<bool>
DisplayerController::updateDisplayerGIF(int slot, int count, std::uint32_t frameBytes,
                                        std::vector<Bytes> frames,
                                        ProgressCallback<DisplayerProgress> progress) {
    // Reported before the request goes out, because the wait for its answer can be long; the
    // totals are still zero at this point.
    report(progress, progressOf("clearOld", 0, 0, 0, 0));
    const DisplayerGifAnswer started =
        co_await setDisplayerGIF(slot, count, frameBytes, kUploadSetupTimeout);
    if (started.error) {
        report(progress, progressOf("error", 0, 0, 0, 0));
        co_return false;
    }

    // Counts the frames' own bytes, without padding. The 64-bit start value keeps the sum from
    // being done in a narrower type.
    const std::int64_t total = std::accumulate(
        frames.begin(), frames.end(), std::int64_t{0},
        [](std::int64_t sum, const Bytes& frame) { return sum + std::int64_t(frame.size()); });
    report(progress, progressOf("endClearOld", 0, total, 0, 0));

    std::uint32_t address = 0;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        for (const auto& chunk : displayerProtocol::frameChunks(frames[index], address)) {
            // Waiting here keeps the writes in address order. The answer's content is not
            // examined, so only an exception stops the loop, and no "error" progress is reported
            // then.
            co_await setDisplayerFlash(chunk);
            // Padding can carry an address past the unpadded total, hence the cap: with a single
            // 100-byte frame, the chunk at address 112 is reported as 100.
            const std::int64_t current = std::min<std::int64_t>(chunk.address, total);
            report(progress, progressOf("isWriting", current, total, percentageOf(current, total),
                                        static_cast<int>(index)));
            // frameChunks is called once per frame, so after the last chunk this holds the start
            // address of the next frame.
            address = chunk.address + static_cast<std::uint32_t>(chunk.size);
        }
    }

    // An upload without frames reports index 0 instead of -1.
    const int last = frames.empty() ? 0 : static_cast<int>(frames.size()) - 1;
    report(progress, progressOf("EndWrite", 100, total, 100, last));
    co_return true;
}

} // namespace vantrel
