#pragma once

// Progress reports of the long media transfers (animations, voice clips, waveforms, streams),
// given to a callback after every chunk.

#include <cstdint>
#include <functional>
#include <string>

namespace vantrel {

struct TransferProgress {
    std::int64_t current = 0;
    std::int64_t total = 0;
    int percentage = 0;
};

// Clip and waveform uploads: "start", "sending", "done", "error:start", "error:send",
// "error:stop".
struct UploadProgress : TransferProgress {
    std::string updateStatus;
};

// Clip read-back: "start", "started", "reading", "done", "error:start", "error:read",
// "error:stop".
struct ReadProgress : TransferProgress {
    std::string readStatus;
    std::string fileName;
};

// Real-time streams: "rtStart", "rtSending", "rtDone", "error:rtStart", "error:rtSend",
// "error:rtStop".
struct StreamProgress : TransferProgress {
    std::string rtStatus;
};

// Animation uploads: "clearOld", "error", "endClearOld", "isWriting", "EndWrite"; `index` is the
// position of the frame being written.
struct DisplayerProgress : TransferProgress {
    std::string updateStatus;
    int index = 0;
};

template <typename Progress> using ProgressCallback = std::function<void(const Progress&)>;

// ⌊current × 100 / total⌋, at most 100; 0 for an empty transfer.
inline int percentageOf(std::int64_t current, std::int64_t total) {
    if (total <= 0)
        return 0;
    const std::int64_t percent = current * 100 / total;
    return static_cast<int>(percent > 100 ? 100 : percent);
}

template <typename Progress>
void report(const ProgressCallback<Progress>& callback, const Progress& progress) {
    if (callback)
        callback(progress);
}

} // namespace vantrel
