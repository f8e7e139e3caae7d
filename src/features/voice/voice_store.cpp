#include "features/voice/voice_store.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/voice_protocol.h"

#include <string>

namespace vantrel {

namespace {

constexpr int kBitsPerByte = 8;

// Fails with the keyboard's own text when it did not answer "成功".
void requireSuccess(const StatusAnswer& answer, const std::string& what) {
    if (answer.status != 0)
        throw Error(ErrorKind::Refused, what + ": " + answer.statusText + " (status " +
                                            std::to_string(answer.status) + ")");
}

} // namespace

VoiceStore::VoiceStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> VoiceStore::getVoiceParams() {
    m_params = co_await m_sdk.voiceController().getVoiceParams();
    emit changed();
}

QCoro::Task<VoiceParams> VoiceStore::readSpeakers() {
    co_await getVoiceParams();
    // A copy: QCoro moves from any lvalue handed to co_return, members included.
    const VoiceParams params = m_params;
    if (params.trumpetCount == 0)
        throw Error("This keyboard has no speakers.");
    co_return params;
}

QCoro::Task<TrumpetPositions> VoiceStore::readSpeakerPositions() {
    co_return co_await m_sdk.voiceController().getTrumpetListAndPosition();
}

double VoiceStore::clipSeconds(std::uint32_t bytes) const {
    const int bytesPerSample = m_params.samplingDepth > kBitsPerByte ? 2 : 1;
    if (m_params.samplingRate <= 0 || bytes < voiceProtocol::kWavHeaderBytes)
        return 0;
    return double(bytes - voiceProtocol::kWavHeaderBytes) / bytesPerSample / m_params.samplingRate;
}

void VoiceStore::requireClipNumber(int number) const {
    if (number < 0 || number > m_params.maxVoiceIndex)
        throw Error(ErrorKind::BadInput,
                    "this keyboard numbers its clips 0-" + std::to_string(m_params.maxVoiceIndex));
}

QCoro::Task<std::vector<VoiceClip>> VoiceStore::readClips(VoiceController::UnreadEntries unread) {
    const VoiceParams params = co_await readSpeakers();
    co_return co_await m_sdk.voiceController().readVoiceList(params, unread);
}

QCoro::Task<std::vector<VoiceKeyMapping>> VoiceStore::readKeyMappings() {
    const VoiceParams params = co_await readSpeakers();
    co_return co_await m_sdk.voiceController().readKeyVoiceMappings(params);
}

QCoro::Task<void> VoiceStore::uploadClip(VoiceUpload upload,
                                         ProgressCallback<UploadProgress> progress) {
    requireClipNumber(upload.number);
    const VoiceClipAnswer stored =
        co_await m_sdk.voiceController().updateVoiceFile(std::move(upload), std::move(progress));
    requireSuccess(stored, "The keyboard did not store the clip");
}

QCoro::Task<void> VoiceStore::playClip(int number, std::optional<int> volume) {
    VoiceController& voice = m_sdk.voiceController();
    // Answers are awaited into named objects before they are checked: GCC 12 mishandles
    // temporaries in an expression that holds a co_await.
    if (volume) {
        const StatusAnswer set = co_await voice.playVoice(enums::VoicePlayControl::Volume, *volume);
        requireSuccess(set, "The keyboard refused the volume");
    }
    const StatusAnswer played = co_await voice.playVoice(enums::VoicePlayControl::Start, number);
    requireSuccess(played, "The keyboard did not play clip " + std::to_string(number));
}

QCoro::Task<void> VoiceStore::deleteClip(int number) {
    const StatusAnswer answer = co_await m_sdk.voiceController().voiceSpaceManagement(
        enums::VoiceSpaceAction::DeleteVoiceByNumber, number);
    requireSuccess(answer, "Clip " + std::to_string(number) + " was not deleted");
}

QCoro::Task<void> VoiceStore::mapKey(int keyCode, int number, int volume) {
    const StatusAnswer answer =
        co_await m_sdk.voiceController().writeKeyVoice(keyCode, volume, number);
    requireSuccess(answer, "The keyboard did not map the key");
}

QCoro::Task<void> VoiceStore::unmapKey(int keyCode) {
    const StatusAnswer answer = co_await m_sdk.voiceController().voiceSpaceManagement(
        enums::VoiceSpaceAction::DeleteKeyMapping, keyCode);
    requireSuccess(answer, "The key's clip was not removed");
}

void VoiceStore::reset() {
    m_params = {};
    emit changed();
}

} // namespace vantrel
