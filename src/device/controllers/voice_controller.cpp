/*
 * Drives the voice clips, key mappings and audio playback of a keyboard through the shared
 * DeviceBase. The short methods build a frame, send it and decode the answer; the longer ones are
 * composed of them. Uploads and live playback delegate their sequence to runUpload and
 * streamRealTime, while reading a clip back runs its own start, read and stop sequence here. The
 * two list readers differ on purpose: clips are requested together and tolerate failures if told
 * to, mappings are read one by one and stop at the first failure.
 */
#include "device/controllers/voice_controller.h"

#include "device/device_base.h"
#include "protocol/enums.h"
#include "protocol/voice_protocol.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace vantrel {

namespace vp = voiceProtocol;

namespace {

// Fills the shared progress fields and the read-back status in one place. The percentage comes
// from percentageOf: 56 of 100 bytes gives 56, and 112 of 100, possible because the last piece is
// stored whole, is capped at 100. A total of 0 gives 0, which suits the reports made before the
// size is known.
ReadProgress readProgress(const char* status, std::int64_t current, std::int64_t total,
                          const std::string& fileName = {}) {
    ReadProgress progress;
    progress.current = current;
    progress.total = total;
    progress.percentage = percentageOf(current, total);
    progress.readStatus = status;
    progress.fileName = fileName;
    return progress;
}

} // namespace

QCoro::Task<VoiceParams> VoiceController::getVoiceParams() {
    co_return co_await m_base.sendProtocol(vp::getVoiceParams(), vp::voiceParamsData);
}

QCoro::Task<TrumpetPositions> VoiceController::getTrumpetListAndPosition() {
    co_return co_await m_base.sendProtocol(vp::getTrumpetListAndPosition(),
                                           vp::trumpetPositionsData);
}

QCoro::Task<VoiceClipAnswer> VoiceController::startVoiceUpdate(int number, std::uint32_t size,
                                                               Bytes header) {
    co_return co_await m_base.sendProtocol(vp::startVoiceUpdate(number, size, header),
                                           vp::voiceClipData);
}

QCoro::Task<VoiceFileAnswer> VoiceController::sendVoiceFile(std::uint32_t offset, Bytes data) {
    co_return co_await m_base.sendProtocol(vp::sendVoiceFile(offset, data), vp::voiceFileData);
}

QCoro::Task<VoiceClipAnswer> VoiceController::stopVoiceUpdate(int number, std::uint32_t size,
                                                              std::string fileName) {
    co_return co_await m_base.sendProtocol(vp::stopVoiceUpdate(number, size, fileName),
                                           vp::voiceClipData);
}

QCoro::Task<VoiceClipAnswer> VoiceController::readVoiceInfo(int number) {
    co_return co_await m_base.sendProtocol(vp::readVoiceInfo(number), vp::voiceClipData);
}

QCoro::Task<VoiceClipAnswer> VoiceController::startReadVoiceFile(int number) {
    co_return co_await m_base.sendProtocol(vp::startReadVoiceFile(number), vp::voiceClipData);
}

QCoro::Task<VoiceReadAnswer> VoiceController::readVoiceFile(std::uint32_t offset) {
    co_return co_await m_base.sendProtocol(vp::readVoiceFile(offset), vp::voiceReadData);
}

QCoro::Task<StatusAnswer> VoiceController::stopReadVoiceFile() {
    co_return co_await m_base.sendProtocol(vp::stopReadVoiceFile(), vp::voiceStatusData);
}

QCoro::Task<RealTimeAnswer> VoiceController::playVoiceRealTime(enums::RealTimeControl control,
                                                               int index, Bytes data) {
    co_return co_await m_base.sendProtocol(vp::playVoiceRealTime(control, index, data),
                                           vp::voiceRealTimeData);
}

QCoro::Task<StatusAnswer> VoiceController::playVoice(enums::VoicePlayControl control, int value) {
    co_return co_await m_base.sendProtocol(vp::playVoice(control, value), vp::voiceStatusData);
}

QCoro::Task<StatusAnswer> VoiceController::voiceSpaceManagement(enums::VoiceSpaceAction action,
                                                                int target) {
    co_return co_await m_base.sendProtocol(vp::voiceSpaceManagement(action, target),
                                           vp::voiceStatusData);
}

QCoro::Task<StatusAnswer> VoiceController::writeKeyVoice(int keyCode, int volume, int number) {
    co_return co_await m_base.sendProtocol(vp::writeKeyVoice(keyCode, volume, number),
                                           vp::voiceStatusData);
}

QCoro::Task<KeyVoiceAnswer> VoiceController::readKeyVoice(int keyCode) {
    co_return co_await m_base.sendProtocol(vp::readKeyVoice(keyCode), vp::keyVoiceData);
}

QCoro::Task<KeyVoiceMapping> VoiceController::readKeyVoiceByPosition(int index) {
    co_return co_await m_base.sendProtocol(vp::readKeyVoiceByPosition(index),
                                           vp::keyVoiceMappingData);
}

QCoro::Task<VoiceClipAnswer>
VoiceController::updateVoiceFile(VoiceUpload upload, ProgressCallback<UploadProgress> progress) {
    const auto size = static_cast<std::uint32_t>(upload.wav.size());
    // The min keeps a file shorter than kWavHeaderBytes from being read past its end; its header
    // is then the whole file.
    const Bytes header(upload.wav.begin(),
                       upload.wav.begin() + static_cast<std::ptrdiff_t>(
                                                std::min(upload.wav.size(), vp::kWavHeaderBytes)));
    // The start and stop steps own copies of the number, size, header and name, so they do not
    // depend on `upload` staying alive. `this` is a plain pointer, so the controller must outlive
    // the upload.
    UploadSteps<VoiceClipAnswer> steps{
        [this, number = upload.number, size, header] {
            return startVoiceUpdate(number, size, header);
        },
        [this, number = upload.number, size, name = upload.fileName] {
            return stopVoiceUpdate(number, size, name);
        },
        [this](Frame frame) -> QCoro::Task<void> {
            // Only a thrown failure leaves this step; the status inside the decoded answer is not
            // passed on.
            co_await m_base.sendProtocol(frame, vp::voiceFileData);
        },
    };
    auto pieces = vp::sendVoiceFilePieces(upload.wav);
    co_return co_await runUpload(std::move(steps), std::move(pieces), size, std::move(progress));
}

QCoro::Task<VoiceReadResult>
VoiceController::readVoiceFileAll(int number, ProgressCallback<ReadProgress> progress) {
    VoiceReadResult result;
    result.number = number;
    report(progress, readProgress("start", 0, 0));
    const VoiceClipAnswer started = co_await startReadVoiceFile(number);
    // Copies just the StatusAnswer part, so a refused start returns the keyboard's own status and
    // text to the caller.
    static_cast<StatusAnswer&>(result) = started;
    // Nothing was opened when the start is refused, so this path returns without sending the stop.
    if (started.status != kStatusSuccess) {
        report(progress, readProgress("error:start", 0, 0));
        co_return result;
    }
    result.size = started.size;
    result.fileName = started.fileName;
    const std::int64_t total = started.size;
    report(progress, readProgress("started", 0, total, result.fileName));

    // C++ does not allow co_await inside a catch handler, so the exception is kept here and the
    // closing stop is sent after the loop.
    std::exception_ptr failure;
    // The bytes collected so far are the next offset. A clip of 130 bytes read in pieces of 56
    // asks for offsets 0, 56 and 112, then ends with 168 bytes held. A size of 0 reads nothing and
    // goes straight to the stop.
    while (result.data.size() < started.size) {
        VoiceReadAnswer piece;
        try {
            piece = co_await readVoiceFile(static_cast<std::uint32_t>(result.data.size()));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            break;
        // An empty piece would leave the offset where it is and repeat the same request forever,
        // so it ends the loop. The stop still follows, and `data` is then shorter than `size`.
        if (piece.data.empty())
            break;
        result.data.insert(result.data.end(), piece.data.begin(), piece.data.end());
        report(progress,
               readProgress("reading", std::int64_t(result.data.size()), total, result.fileName));
    }
    if (failure) {
        report(progress, readProgress("error:read", std::int64_t(result.data.size()), total,
                                      result.fileName));
        // The start was accepted, so the read is closed with a stop even after a failure.
        try {
            co_await stopReadVoiceFile();
        } catch (...) {
            // The read has failed already; that failure is the one to report.
        }
        std::rethrow_exception(failure);
    }

    const StatusAnswer stopped = co_await stopReadVoiceFile();
    // The status of the stop replaces that of the start; the number, size, name and data gathered
    // so far stay as they are.
    static_cast<StatusAnswer&>(result) = stopped;
    report(progress, readProgress(stopped.status == kStatusSuccess ? "done" : "error:stop",
                                  std::int64_t(result.data.size()), total, result.fileName));
    co_return result;
}

QCoro::Task<RealTimeAnswer>
VoiceController::playVoiceRealTimeFlow(StreamData stream,
                                       ProgressCallback<StreamProgress> progress) {
    // Binds playVoiceRealTime to this controller, which must therefore live until the stream has
    // ended.
    RealTimeSender send = [this](enums::RealTimeControl control, int index, Bytes data) {
        return playVoiceRealTime(control, index, std::move(data));
    };
    co_return co_await streamRealTime(std::move(send), std::move(stream), std::move(progress));
}

QCoro::Task<std::vector<VoiceClip>> VoiceController::readVoiceList(VoiceParams params,
                                                                   UnreadEntries unread) {
    // QCoro tasks start running when they are called, so the requests are under way before the
    // first is awaited. The bound is inclusive: a maxVoiceIndex of 4 makes five reads, 0 to 4, and
    // a negative one makes none.
    std::vector<QCoro::Task<VoiceClipAnswer>> reads;
    for (int number = 0; number <= params.maxVoiceIndex; ++number)
        reads.push_back(readVoiceInfo(number));
    std::vector<VoiceClip> clips;
    std::optional<Error> unreadClip;
    for (std::size_t number = 0; number < reads.size(); ++number) {
        VoiceClipAnswer info;
        bool answered = true;
        try {
            info = co_await reads[number];
        } catch (...) {
            // The loop goes on after a failure so that the remaining reads are awaited too. Since
            // they are awaited in number order, the error kept is that of the lowest clip number
            // that failed.
            answered = false;
            if (!unreadClip)
                unreadClip = Error(errorKindOf(std::current_exception()),
                                   "clip " + std::to_string(number) + " could not be read: " +
                                       failureTextOf(std::current_exception()));
        }
        if (answered && info.status == kStatusSuccess && !info.fileName.empty())
            clips.push_back(VoiceClip{info.number, info.size, info.fileName, params.samplingRate,
                                      params.samplingDepth, 1});
    }
    // Thrown only after the loop, when no read started above is still pending.
    if (unreadClip && unread == UnreadEntries::Fail)
        throw *unreadClip;
    // The clip number comes from the answer and not from the loop counter, so the order of the
    // requests alone does not guarantee a sorted list.
    std::sort(clips.begin(), clips.end(),
              [](const VoiceClip& a, const VoiceClip& b) { return a.number < b.number; });
    co_return clips;
}

QCoro::Task<std::vector<VoiceKeyMapping>>
VoiceController::readKeyVoiceMappings(VoiceParams params) {
    // A count of 0 or less skips the loop and yields an empty list.
    const int count = voiceProtocol::keyVoiceMappingCount(params);
    std::vector<VoiceKeyMapping> mappings;
    // One read at a time: the first that fails ends the list, and nothing is left queued.
    for (int index = 0; index < count; ++index) {
        const KeyVoiceMapping mapping = co_await readKeyVoiceByPosition(index);
        // An answer with a bad status just skips its index and the walk goes on; it takes an
        // exception from the read to end the list.
        if (mapping.status == kStatusSuccess && mapping.keyCode != 0)
            mappings.push_back({mapping.keyCode, mapping.voiceNumber, mapping.volume});
    }
    co_return mappings;
}

} // namespace vantrel
