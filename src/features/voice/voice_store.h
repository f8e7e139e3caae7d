#pragma once

// The `voice` store: a keyboard with speakers, its clip format and limits, the clips it stores
// and the keys that play them. Clips keep the keyboard's own numbers (0 to `maxVoiceIndex`).
//
// The store keeps what it last read (`voiceList`, `keyVoiceMappings`) and what runs now
// (`isUpdating`, `isReading`, `isPlaying`); the flags are cleared however their flow ends, and
// every change is announced with changed().

#include "device/device_sdk.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

class VoiceStore : public QObject {
    Q_OBJECT
public:
    VoiceStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const VoiceParams& voiceParams() const { return m_params; }
    const TrumpetPositions& trumpetList() const { return m_trumpets; }
    const std::vector<VoiceClip>& voiceList() const { return m_voiceList; }
    const std::vector<VoiceKeyMapping>& keyVoiceMappings() const { return m_mappings; }
    bool isUpdating() const { return m_updating; }
    bool isReading() const { return m_reading; }
    bool isPlaying() const { return m_playing; }
    std::optional<int> currentVoiceNumber() const { return m_currentNumber; }
    int currentVolume() const { return m_currentVolume; }
    // The clip stored under `number` in the last list read, if any.
    const VoiceClip* clip(int number) const;
    // The mapping of `keyCode` in the last list read, if any.
    const VoiceKeyMapping* mappingOf(int keyCode) const;

    QCoro::Task<void> getVoiceParams();
    QCoro::Task<void> getTrumpetListAndPosition();

    // Reads the clip format and limits and keeps them; fails when the keyboard has no speakers.
    QCoro::Task<VoiceParams> readSpeakers();
    QCoro::Task<TrumpetPositions> readSpeakerPositions();
    // The playing time of a clip file of `bytes` bytes at the keyboard's rate and depth.
    double clipSeconds(std::uint32_t bytes) const;
    // A clip number past the keyboard's (see readSpeakers) is refused with ErrorKind::BadInput.
    void requireClipNumber(int number) const;

    // The clip list from the parameters last read: every number 0 to `maxVoiceIndex` at once; a
    // read that fails counts as no clip, so this never fails but for a cancel.
    QCoro::Task<void> refreshVoiceList();
    // The key mappings from the parameters last read (none without parameters). Any failure
    // empties the list and passes to the caller.
    QCoro::Task<void> refreshKeyVoiceMappings();

    // The stored clips and the keys that play them; each reads the speakers first (see
    // readSpeakers), since the clip numbers and the mapping count come with them.
    // A clip that cannot be read counts as none, or fails the list (see
    // VoiceController::UnreadEntries).
    QCoro::Task<std::vector<VoiceClip>>
    readClips(VoiceController::UnreadEntries unread = VoiceController::UnreadEntries::CountAsNone);
    QCoro::Task<std::vector<VoiceKeyMapping>> readKeyMappings();

    // Stores a clip (`upload.wav` is a whole WAV file already in the keyboard's rate and depth)
    // with `isUpdating` set, then reads the clip list again. Fails (ErrorKind::Refused) with the
    // keyboard's own text when it did not store the clip. A cancelled upload (cancelUpload)
    // ends after the piece on the wire with a stop, so the keyboard keeps what it held before
    // under that number, and fails with ErrorKind::Cancelled.
    QCoro::Task<void> updateVoiceFile(VoiceUpload upload,
                                      ProgressCallback<UploadProgress> progress = {});
    QCoro::Task<void> uploadClip(VoiceUpload upload,
                                 ProgressCallback<UploadProgress> progress = {}) {
        return updateVoiceFile(std::move(upload), std::move(progress));
    }
    // Stops the running upload after its current piece.
    void cancelUpload() { m_cancelUpload = true; }

    QCoro::Task<VoiceReadResult> readVoiceFileAll(int number,
                                                  ProgressCallback<ReadProgress> progress = {});
    QCoro::Task<RealTimeAnswer>
    playVoiceRealTimeFlow(StreamData stream, ProgressCallback<StreamProgress> progress = {});
    // Single messages that keep the flags: Start sets `isPlaying` and `currentVoiceNumber`,
    // Stop clears them, Volume records the volume (0 counts as the default 80).
    QCoro::Task<StatusAnswer> playVoice(enums::VoicePlayControl control, int value);
    // Reads the clip list again after a deletion of clips.
    QCoro::Task<StatusAnswer> voiceSpaceManagement(enums::VoiceSpaceAction action, int target = 0);
    // Reads the key mappings again afterwards.
    QCoro::Task<StatusAnswer> writeKeyVoice(int keyCode, int volume, int number);
    QCoro::Task<KeyVoiceAnswer> readKeyVoice(int keyCode);
    QCoro::Task<KeyVoiceMapping> readKeyVoiceByPosition(int index);

    // Each fails (ErrorKind::Refused) with the keyboard's own text when it did not do as asked.
    // Sets the volume first when one is given.
    QCoro::Task<void> playClip(int number, std::optional<int> volume = std::nullopt);
    QCoro::Task<void> deleteClip(int number);
    QCoro::Task<void> mapKey(int keyCode, int number, int volume = VoiceController::kDefaultVolume);
    QCoro::Task<void> unmapKey(int keyCode);

    void reset();
signals:
    void changed();

private:
    // Sets a flag for the life of a flow and clears it however the flow ends.
    class BusyMark {
    public:
        BusyMark(VoiceStore& store, bool& flag);
        ~BusyMark();
        BusyMark(const BusyMark&) = delete;
        BusyMark& operator=(const BusyMark&) = delete;

    private:
        VoiceStore& m_store;
        bool& m_flag;
    };

    DeviceSdk& m_sdk;
    VoiceParams m_params;
    TrumpetPositions m_trumpets;
    std::vector<VoiceClip> m_voiceList;
    std::vector<VoiceKeyMapping> m_mappings;
    bool m_updating = false;
    bool m_reading = false;
    bool m_playing = false;
    bool m_cancelUpload = false;
    std::optional<int> m_currentNumber;
    int m_currentVolume = VoiceController::kDefaultVolume;
};

} // namespace vantrel
