/*
 * Runs the keyboard's voice features through the SDK's voice controller and keeps the last results
 * for readers of the store. Clip and mapping reads depend on the limits in m_params: readClips()
 * and readKeyMappings() fetch those first, while the refresh methods work from what is cached.
 * Long transfers hold a BusyMark, so their flag stays set across every suspension. Methods that
 * return a StatusAnswer leave judging it to the caller, whereas playClip(), deleteClip(), mapKey()
 * and unmapKey() throw on a non-zero status and leave the cached state alone.
 */
#include "features/voice/voice_store.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/voice_protocol.h"

#include "device/flow_owner.h"

#include <algorithm>
#include <exception>
#include <string>

namespace vantrel {

namespace {

constexpr int kBitsPerByte = 8;

// Fails with the keyboard's own text when it did not answer "成功".
void requireSuccess(const StatusAnswer& answer, const std::string& what) {
    // The number alone decides; the text is only quoted in the message.
    if (answer.status != 0)
        throw Error(ErrorKind::Refused, what + ": " + answer.statusText + " (status " +
                                            std::to_string(answer.status) + ")");
}

} // namespace

// Keeps references to the store and to one of its flags, so a mark must not outlive the store. As
// a local of a coroutine it lives in the coroutine's frame.
VoiceStore::BusyMark::BusyMark(VoiceStore& store, bool& flag) : m_store(store), m_flag(flag) {
    m_flag = true;
    emit m_store.changed();
}

// Runs during exception unwinding too. The flag is cleared before the signal, so a directly
// connected slot already sees the flow as ended.
VoiceStore::BusyMark::~BusyMark() {
    m_flag = false;
    emit m_store.changed();
}

VoiceStore::VoiceStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

// The pointer leads into m_voiceList and dangles once the next list read or reset() replaces the
// content, so don't hold it across a co_await.
const VoiceClip* VoiceStore::clip(int number) const {
    const auto it = std::find_if(m_voiceList.begin(), m_voiceList.end(),
                                 [number](const VoiceClip& c) { return c.number == number; });
    return it == m_voiceList.end() ? nullptr : &*it;
}

// Valid only until m_mappings is next replaced or cleared, as with clip().
const VoiceKeyMapping* VoiceStore::mappingOf(int keyCode) const {
    const auto it =
        std::find_if(m_mappings.begin(), m_mappings.end(),
                     [keyCode](const VoiceKeyMapping& m) { return m.keyCode == keyCode; });
    return it == m_mappings.end() ? nullptr : &*it;
}

// If the read throws, the earlier parameters stay and no signal is sent. A count of zero speakers
// is accepted here; readSpeakers() is the one that rejects it.
QCoro::Task<void> VoiceStore::getVoiceParams() {
    m_params = co_await m_sdk.voiceController().getVoiceParams();
    emit changed();
}

QCoro::Task<void> VoiceStore::getTrumpetListAndPosition() {
    m_trumpets = co_await m_sdk.voiceController().getTrumpetListAndPosition();
    emit changed();
}

QCoro::Task<void> VoiceStore::refreshVoiceList() {
    m_voiceList = co_await m_sdk.voiceController().readVoiceList(m_params);
    emit changed();
}

QCoro::Task<void> VoiceStore::refreshKeyVoiceMappings() {
    std::exception_ptr failure;
    std::vector<VoiceKeyMapping> mappings;
    // Without speakers nothing is sent, and the empty local list then clears the cached one.
    if (m_params.trumpetCount > 0) {
        try {
            mappings = co_await m_sdk.voiceController().readKeyVoiceMappings(m_params);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A cancel leaves before the assignment, so the mappings read earlier stay and changed() is
    // not emitted.
    if (failure && isCancelled(failure))
        std::rethrow_exception(failure);
    // After any other failure `mappings` is still empty, so the old entries are dropped and
    // listeners told before the caller gets the exception.
    m_mappings = std::move(mappings);
    emit changed();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<VoiceParams> VoiceStore::readSpeakers() {
    co_await getVoiceParams();
    // A copy: QCoro moves from any lvalue handed to co_return, members included.
    const VoiceParams params = m_params;
    // The parameters are already stored and announced at this point, so the store shows the zero
    // count even though the call fails.
    if (params.trumpetCount == 0)
        throw Error("This keyboard has no speakers.");
    co_return params;
}

// Hands the positions to the caller only; m_trumpets is left as it was, unlike in
// getTrumpetListAndPosition().
QCoro::Task<TrumpetPositions> VoiceStore::readSpeakerPositions() {
    co_return co_await m_sdk.voiceController().getTrumpetListAndPosition();
}

// Counts a single channel. At rate 16000 and depth 16, 32000 bytes after the header give 32000 / 2
// / 16000 = 1 second; at depth 8 the same bytes give 2 seconds.
double VoiceStore::clipSeconds(std::uint32_t bytes) const {
    const int bytesPerSample = m_params.samplingDepth > kBitsPerByte ? 2 : 1;
    // The subtraction below is unsigned, so a size smaller than the header would wrap to a huge
    // length. The rate check prevents a division by zero.
    if (m_params.samplingRate <= 0 || bytes < voiceProtocol::kWavHeaderBytes)
        return 0;
    return double(bytes - voiceProtocol::kWavHeaderBytes) / bytesPerSample / m_params.samplingRate;
}

// Both ends are allowed: with maxVoiceIndex 9, clip 9 passes and 10 is refused. The limit comes
// from the cached parameters, so they must have been read before.
void VoiceStore::requireClipNumber(int number) const {
    if (number < 0 || number > m_params.maxVoiceIndex)
        throw Error(ErrorKind::BadInput,
                    "this keyboard numbers its clips 0-" + std::to_string(m_params.maxVoiceIndex));
}

QCoro::Task<std::vector<VoiceClip>> VoiceStore::readClips(VoiceController::UnreadEntries unread) {
    const VoiceParams params = co_await readSpeakers();
    std::vector<VoiceClip> clips = co_await m_sdk.voiceController().readVoiceList(params, unread);
    // The store keeps a copy and the caller gets a list of its own, which later refreshes don't
    // change.
    m_voiceList = clips;
    emit changed();
    co_return clips;
}

// A failed read throws before the assignment and so keeps the old mappings, where
// refreshKeyVoiceMappings() would clear them.
QCoro::Task<std::vector<VoiceKeyMapping>> VoiceStore::readKeyMappings() {
    const VoiceParams params = co_await readSpeakers();
    std::vector<VoiceKeyMapping> mappings =
        co_await m_sdk.voiceController().readKeyVoiceMappings(params);
    m_mappings = mappings;
    emit changed();
    co_return mappings;
}

QCoro::Task<void> VoiceStore::updateVoiceFile(VoiceUpload upload,
                                              ProgressCallback<UploadProgress> progress) {
    // Checked ahead of the BusyMark, so a bad number fails without any changed() signal.
    requireClipNumber(upload.number);
    const BusyMark busy(*this, m_updating);
    // Drops a request left by a cancelUpload() made while nothing was uploading; it would
    // otherwise stop this upload at its first report.
    m_cancelUpload = false;
    // Number, size and file name are copied because `upload` is moved into the controller call,
    // and a later stop message still needs them.
    const int number = upload.number;
    const auto size = static_cast<std::uint32_t>(upload.wav.size());
    const std::string fileName = upload.fileName;
    // A cancel is raised from the progress report that follows the piece on the wire.
    auto reportOrStop = [this, progress = std::move(progress)](const UploadProgress& report) {
        // The callback runs before the check, so a cancelUpload() made inside it takes effect on
        // this same report.
        if (progress)
            progress(report);
        if (m_cancelUpload)
            throw Error(ErrorKind::Cancelled, "The clip upload was cancelled.");
    };
    VoiceClipAnswer stored;
    std::exception_ptr failure;
    try {
        stored = co_await m_sdk.voiceController().updateVoiceFile(std::move(upload), reportOrStop);
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the exception is kept and the stop
        // message is sent further down.
        failure = std::current_exception();
    }
    // Needs both a failure and a cancel request. If the upload finishes before the request is
    // noticed, there is no failure and the clip is treated like any other finished upload.
    const bool cancelledHere = failure && m_cancelUpload;
    m_cancelUpload = false;
    if (cancelledHere) {
        // The stop ends the unfinished clip on the keyboard; what it held under the number
        // before stays.
        co_await m_sdk.voiceController().stopVoiceUpdate(number, size, fileName);
        std::rethrow_exception(failure);
    }
    if (failure)
        std::rethrow_exception(failure);
    // A transfer that ran to its end can still be turned down in the final answer.
    requireSuccess(stored, "The keyboard did not store the clip");
    // `busy` is still alive here, so isUpdating() turns false only after the list has been read
    // again.
    co_await refreshVoiceList();
}

QCoro::Task<VoiceReadResult> VoiceStore::readVoiceFileAll(int number,
                                                          ProgressCallback<ReadProgress> progress) {
    const BusyMark busy(*this, m_reading);
    co_return co_await m_sdk.voiceController().readVoiceFileAll(number, std::move(progress));
}

QCoro::Task<RealTimeAnswer>
VoiceStore::playVoiceRealTimeFlow(StreamData stream, ProgressCallback<StreamProgress> progress) {
    // Shares m_playing with playVoice() but leaves m_currentNumber alone, as a stream is given
    // without a clip number.
    const BusyMark busy(*this, m_playing);
    co_return co_await m_sdk.voiceController().playVoiceRealTimeFlow(std::move(stream),
                                                                     std::move(progress));
}

QCoro::Task<StatusAnswer> VoiceStore::playVoice(enums::VoicePlayControl control, int value) {
    StatusAnswer answer = co_await m_sdk.voiceController().playVoice(control, value);
    // `value` is the clip number for Start and a volume in the last branch. The state changes only
    // once an answer has arrived, so an exception from the controller leaves it as it was.
    if (control == enums::VoicePlayControl::Start) {
        m_playing = true;
        m_currentNumber = value;
    } else if (control == enums::VoicePlayControl::Stop) {
        m_playing = false;
        m_currentNumber.reset();
    } else {
        m_currentVolume = value == 0 ? VoiceController::kDefaultVolume : value;
    }
    emit changed();
    co_return answer;
}

QCoro::Task<StatusAnswer> VoiceStore::voiceSpaceManagement(enums::VoiceSpaceAction action,
                                                           int target) {
    StatusAnswer answer = co_await m_sdk.voiceController().voiceSpaceManagement(action, target);
    // Other actions, such as DeleteKeyMapping, return without reading any list again.
    if (action == enums::VoiceSpaceAction::DeleteAllVoice ||
        action == enums::VoiceSpaceAction::DeleteVoiceByNumber)
        co_await refreshVoiceList();
    co_return answer;
}

QCoro::Task<StatusAnswer> VoiceStore::writeKeyVoice(int keyCode, int volume, int number) {
    StatusAnswer answer = co_await m_sdk.voiceController().writeKeyVoice(keyCode, volume, number);
    co_await refreshKeyVoiceMappings();
    co_return answer;
}

QCoro::Task<KeyVoiceAnswer> VoiceStore::readKeyVoice(int keyCode) {
    co_return co_await m_sdk.voiceController().readKeyVoice(keyCode);
}

QCoro::Task<KeyVoiceMapping> VoiceStore::readKeyVoiceByPosition(int index) {
    co_return co_await m_sdk.voiceController().readKeyVoiceByPosition(index);
}

// Talks to the controller directly, so isPlaying(), currentVoiceNumber() and currentVolume() don't
// follow it. A refused volume throws before Start is sent, and the clip is then not played.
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

// Does not read the list again; voiceList() still holds the clip until refreshVoiceList() or
// readClips() runs.
QCoro::Task<void> VoiceStore::deleteClip(int number) {
    const StatusAnswer answer = co_await m_sdk.voiceController().voiceSpaceManagement(
        enums::VoiceSpaceAction::DeleteVoiceByNumber, number);
    requireSuccess(answer, "Clip " + std::to_string(number) + " was not deleted");
}

// Takes the number before the volume, while writeKeyVoice() takes the volume first. All are plain
// ints, so a swapped pair would compile unnoticed.
QCoro::Task<void> VoiceStore::mapKey(int keyCode, int number, int volume) {
    const StatusAnswer answer =
        co_await m_sdk.voiceController().writeKeyVoice(keyCode, volume, number);
    requireSuccess(answer, "The keyboard did not map the key");
}

QCoro::Task<void> VoiceStore::unmapKey(int keyCode) {
    // For this action the target is a key code, not a clip number.
    const StatusAnswer answer = co_await m_sdk.voiceController().voiceSpaceManagement(
        enums::VoiceSpaceAction::DeleteKeyMapping, keyCode);
    requireSuccess(answer, "The key's clip was not removed");
}

// Leaves m_updating and m_reading alone, because the BusyMark of a running flow clears them
// itself. One signal covers all the cleared fields.
void VoiceStore::reset() {
    m_params = {};
    m_trumpets = {};
    m_voiceList.clear();
    m_mappings.clear();
    m_currentNumber.reset();
    m_currentVolume = VoiceController::kDefaultVolume;
    emit changed();
}

} // namespace vantrel
