#pragma once

// The `voice` store: a keyboard with speakers, its clip format and limits, the clips it stores
// and the keys that play them. Clips keep the keyboard's own numbers (0 to `maxVoiceIndex`).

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
    QCoro::Task<void> getVoiceParams();

    // Reads the clip format and limits and keeps them; fails when the keyboard has no speakers.
    QCoro::Task<VoiceParams> readSpeakers();
    QCoro::Task<TrumpetPositions> readSpeakerPositions();
    // The playing time of a clip file of `bytes` bytes at the keyboard's rate and depth.
    double clipSeconds(std::uint32_t bytes) const;
    // A clip number past the keyboard's (see readSpeakers) is refused with ErrorKind::BadInput.
    void requireClipNumber(int number) const;
    // The stored clips and the keys that play them; each reads the speakers first (see
    // readSpeakers), since the clip numbers and the mapping count come with them.
    // A clip that cannot be read counts as none, or fails the list (see
    // VoiceController::UnreadEntries).
    QCoro::Task<std::vector<VoiceClip>>
    readClips(VoiceController::UnreadEntries unread = VoiceController::UnreadEntries::CountAsNone);
    QCoro::Task<std::vector<VoiceKeyMapping>> readKeyMappings();

    // Each fails (ErrorKind::Refused) with the keyboard's own text when it did not do as asked.
    // `upload.wav` is a whole WAV file already in the keyboard's rate and depth.
    QCoro::Task<void> uploadClip(VoiceUpload upload,
                                 ProgressCallback<UploadProgress> progress = {});
    // Sets the volume first when one is given.
    QCoro::Task<void> playClip(int number, std::optional<int> volume = std::nullopt);
    QCoro::Task<void> deleteClip(int number);
    QCoro::Task<void> mapKey(int keyCode, int number, int volume = VoiceController::kDefaultVolume);
    QCoro::Task<void> unmapKey(int keyCode);

    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    VoiceParams m_params;
};

} // namespace vantrel
