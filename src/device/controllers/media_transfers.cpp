/*
 * Plays raw bytes on the keyboard as a real-time stream: a start message, the data in small
 * pieces, then a stop. Each message waits for its answer before the next goes out, and the
 * answer's status decides whether to continue. Progress is reported along the way, and the answer
 * that ended the stream is returned.
 */
#include "device/controllers/media_transfers.h"

#include "protocol/enums.h"

#include <algorithm>

namespace vantrel {

namespace {

// Statuses 0-5 report a working stream, the buffer warnings included.
constexpr int kLastStreamingStatus = 5;

StreamProgress streamProgress(const char* status, std::int64_t current, std::int64_t total) {
    StreamProgress progress;
    progress.current = current;
    progress.total = total;
    progress.percentage = percentageOf(current, total);
    progress.rtStatus = status;
    return progress;
}

} // namespace

// The sender, data and callback are taken by value so that they live in the coroutine across its
// suspensions.
QCoro::Task<RealTimeAnswer> streamRealTime(RealTimeSender send, StreamData stream,
                                           ProgressCallback<StreamProgress> progress) {
    const auto start = enums::RealTimeControl::Start;
    const auto transmit = enums::RealTimeControl::TransmitDirect;
    const auto stop = enums::RealTimeControl::Stop;
    const auto total = static_cast<std::int64_t>(stream.data.size());

    // Every argument is a named object: GCC 12 mishandles temporaries inside co_await.
    const Bytes noData;
    report(progress, streamProgress("rtStart", 0, total));
    const RealTimeAnswer started = co_await send(start, stream.index, noData);
    // A refused start opened no stream, so no stop is sent.
    if (started.status != kStatusSuccess) {
        report(progress, streamProgress("error:rtStart", 0, total));
        co_return started;
    }

    const std::size_t chunk = voiceProtocol::kStreamChunkBytes;
    // With 60-byte pieces, 130 bytes go out as 60, 60 and 10, and the reported positions are 60,
    // 120 and 130. Empty data skips the loop, leaving just start and stop.
    for (std::size_t offset = 0; offset < stream.data.size(); offset += chunk) {
        const std::size_t end = std::min(stream.data.size(), offset + chunk);
        const Bytes piece(stream.data.begin() + static_cast<std::ptrdiff_t>(offset),
                          stream.data.begin() + static_cast<std::ptrdiff_t>(end));
        const RealTimeAnswer sent = co_await send(transmit, stream.index, piece);
        if (sent.status > kLastStreamingStatus) {
            report(progress, streamProgress("error:rtSend", static_cast<std::int64_t>(end), total));
            // The answer to this stop is ignored so that the caller receives the status that broke
            // off the stream.
            co_await send(stop, stream.index, noData);
            co_return sent;
        }
        report(progress, streamProgress("rtSending", static_cast<std::int64_t>(end), total));
    }

    const RealTimeAnswer stopped = co_await send(stop, stream.index, noData);
    report(progress, streamProgress(stopped.status == kStatusSuccess ? "rtDone" : "error:rtStop",
                                    total, total));
    co_return stopped;
}

} // namespace vantrel
