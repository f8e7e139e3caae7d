#pragma once

// The transfer loops the voice and haptic controllers share: a chunked upload between a start
// and a stop message, and a real-time stream.

#include "device/controllers/transfer_progress.h"
#include "protocol/voice_protocol.h"
#include "protocol/voice_records.h"

#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <vector>

namespace vantrel {

inline constexpr int kStatusSuccess = 0;
inline constexpr int kStatusUpdating = 1; // an upload is already running on the keyboard
// How often an upload is restarted after "already running" before it gives up; the keyboard
// normally accepts the fresh start right after the stop.
inline constexpr int kMaxUploadRestarts = 5;

// The messages of one upload. `start` and `stop` answer with the same record type.
template <typename Answer> struct UploadSteps {
    std::function<QCoro::Task<Answer>()> start;
    std::function<QCoro::Task<Answer>()> stop;
    std::function<QCoro::Task<void>(Frame)> send;
};

namespace detail {
inline UploadProgress uploadProgress(const char* status, std::int64_t current, std::int64_t total) {
    UploadProgress progress;
    progress.current = current;
    progress.total = total;
    progress.percentage = percentageOf(current, total);
    progress.updateStatus = status;
    return progress;
}
} // namespace detail

// Start (restarting after a stop while the keyboard says an upload is already running), every
// piece in order with its answer awaited, then stop. Yields the answer that ended the upload: the
// refused start, the failed stop after "already running", or the final stop. A failed exchange
// ends it with that failure ("error:send" is reported when a piece fails).
template <typename Answer>
QCoro::Task<Answer> runUpload(UploadSteps<Answer> steps,
                              std::vector<voiceProtocol::FilePiece> pieces, std::int64_t total,
                              ProgressCallback<UploadProgress> progress) {
    for (int restarts = 0;; ++restarts) {
        report(progress, detail::uploadProgress("start", 0, total));
        Answer started = co_await steps.start();
        if (started.status == kStatusUpdating && restarts < kMaxUploadRestarts) {
            Answer stopped = co_await steps.stop();
            if (stopped.status != kStatusSuccess)
                co_return stopped;
            continue;
        }
        if (started.status != kStatusSuccess) {
            report(progress, detail::uploadProgress("error:start", 0, total));
            co_return started;
        }
        break;
    }

    for (const auto& piece : pieces) {
        std::exception_ptr failure;
        try {
            co_await steps.send(piece.frame);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            report(progress, detail::uploadProgress("error:send", piece.end, total));
            std::rethrow_exception(failure);
        }
        report(progress, detail::uploadProgress("sending", piece.end, total));
    }

    Answer stopped = co_await steps.stop();
    if (stopped.status == kStatusSuccess)
        report(progress, detail::uploadProgress("done", total, total));
    else
        report(progress, detail::uploadProgress("error:stop", total, total));
    co_return stopped;
}

// What a real-time stream plays: the stream index and the raw audio or waveform bytes.
struct StreamData {
    int index = 0;
    Bytes data;
};

// One real-time message: control (Stop, Start, TransmitDirect), stream index, up to 60 bytes.
using RealTimeSender =
    std::function<QCoro::Task<RealTimeAnswer>(enums::RealTimeControl control, int index, Bytes)>;

// Start, every 60-byte piece with its answer awaited (buffer warnings go on at once, a status
// above 5 stops the stream), then stop. Yields the answer that ended the stream.
QCoro::Task<RealTimeAnswer> streamRealTime(RealTimeSender send, StreamData stream,
                                           ProgressCallback<StreamProgress> progress);

} // namespace vantrel
