#pragma once

#include "device/controllers/media_transfers.h"
#include "device/controllers/transfer_progress.h"
#include "protocol/voice_records.h"

#include <QCoro/QCoroTask>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

class DeviceBase;

// A clip file to store under a clip number (a whole WAV file, header first).
struct VoiceUpload {
    int number = 0;
    std::string fileName;
    Bytes wav;
};

// A clip read back from the keyboard. `status` is that of the answer that ended the read (the
// refused start, or the stop). `data` joins whole 56-byte pieces, so it may run up to 55 bytes
// past `size`.
struct VoiceReadResult : StatusAnswer {
    int number = 0;
    std::uint32_t size = 0;
    std::string fileName;
    Bytes data;
};

// A stored clip as a clip list shows it.
struct VoiceClip {
    int number = 0;
    std::uint32_t size = 0;
    std::string fileName;
    int sampleRate = 0;
    int bitDepth = 0;
    int channels = 1;

    bool operator==(const VoiceClip&) const = default;
};

// Which clip a key plays, and how loud.
struct VoiceKeyMapping {
    int keyCode = 0;
    int voiceNumber = 0;
    int volume = 0;

    bool operator==(const VoiceKeyMapping&) const = default;
};

// Voice clips on keyboards with speakers (Voice class). Decoded answers carry the status and
// its text and never fail on a bad status; the transfers decide by status.
class VoiceController {
public:
    static constexpr int kDefaultVolume = 80;

    explicit VoiceController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<VoiceParams> getVoiceParams();
    QCoro::Task<TrumpetPositions> getTrumpetListAndPosition();
    QCoro::Task<VoiceClipAnswer> startVoiceUpdate(int number, std::uint32_t size, Bytes header);
    QCoro::Task<VoiceFileAnswer> sendVoiceFile(std::uint32_t offset, Bytes data);
    QCoro::Task<VoiceClipAnswer> stopVoiceUpdate(int number, std::uint32_t size,
                                                 std::string fileName);
    QCoro::Task<VoiceClipAnswer> readVoiceInfo(int number);
    QCoro::Task<VoiceClipAnswer> startReadVoiceFile(int number);
    QCoro::Task<VoiceReadAnswer> readVoiceFile(std::uint32_t offset);
    QCoro::Task<StatusAnswer> stopReadVoiceFile();
    QCoro::Task<RealTimeAnswer> playVoiceRealTime(enums::RealTimeControl control, int index,
                                                  Bytes data = {});
    // `value` is the volume for `Volume`, else the clip.
    QCoro::Task<StatusAnswer> playVoice(enums::VoicePlayControl control, int value);
    // `target` is the clip or key code the action names.
    QCoro::Task<StatusAnswer> voiceSpaceManagement(enums::VoiceSpaceAction action, int target = 0);
    QCoro::Task<StatusAnswer> writeKeyVoice(int keyCode, int volume, int number);
    QCoro::Task<KeyVoiceAnswer> readKeyVoice(int keyCode);
    QCoro::Task<KeyVoiceMapping> readKeyVoiceByPosition(int index);

    // Stores a clip 58 bytes at a time; yields the answer that ended the upload (see runUpload).
    QCoro::Task<VoiceClipAnswer> updateVoiceFile(VoiceUpload upload,
                                                 ProgressCallback<UploadProgress> progress = {});
    // Reads a stored clip back 56 bytes at a time.
    QCoro::Task<VoiceReadResult> readVoiceFileAll(int number,
                                                  ProgressCallback<ReadProgress> progress = {});
    // Plays raw audio as it arrives, 60 bytes at a time.
    QCoro::Task<RealTimeAnswer>
    playVoiceRealTimeFlow(StreamData stream, ProgressCallback<StreamProgress> progress = {});

    // What a list does with a read that failed: the window counts it as no entry, while a
    // caller that reports the list as complete (the command line) fails with it.
    enum class UnreadEntries { CountAsNone, Fail };
    // The stored clips: every clip number up to `maxVoiceIndex` read at once; numbers answered
    // with status 0 and a name, in number order. A failed read counts as no clip, or fails the
    // list naming the clip and what went wrong (with the failure's own kind).
    QCoro::Task<std::vector<VoiceClip>>
    readVoiceList(VoiceParams params, UnreadEntries unread = UnreadEntries::CountAsNone);
    // The key mappings: every index below `currentKeyVoiceCount` (bounded, see
    // voiceProtocol::keyVoiceMappingCount), read one after another; answers with status 0 and a
    // key code other than 0. The first failed read fails the whole list and ends it.
    QCoro::Task<std::vector<VoiceKeyMapping>> readKeyVoiceMappings(VoiceParams params);

private:
    DeviceBase& m_base;
};

} // namespace vantrel
