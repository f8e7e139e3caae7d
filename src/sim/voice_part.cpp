/*
 * Simulates the sound side of a keyboard: numbered clips, playback, a live stream and clips bound
 * to keys. handle() picks the method by the second byte of the request. An upload passes through
 * startUpdate(), sendFile() and stopUpdate() and enters m_clips only at the end; a readback passes
 * through startRead(), readFile() and stopRead(). play() and writeKey() accept only numbers found
 * in m_clips. Bytes of deleted or replaced clips move to m_fragmented and count against new
 * uploads until the storage is tidied or wiped.
 */
#include "sim/voice_part.h"

#include "protocol/enums.h"
#include "protocol/voice_protocol.h"
#include "sim/answer_frames.h"
#include "sim/keyboard_context.h"

#include <algorithm>
#include <numeric>

namespace vantrel::sim {

namespace {

namespace vp = voiceProtocol;

using enums::VoiceCommand;
using enums::VoiceStatus;

constexpr int kSuccess = valueOf(VoiceStatus::Success);
constexpr int kUpdating = valueOf(VoiceStatus::UpdatingVoiceData);
constexpr int kRealTimePlaying = valueOf(VoiceStatus::RealTimePlaying);
constexpr int kAlmostFull = valueOf(VoiceStatus::BufferAlmostFull);
constexpr int kAlmostEmpty = valueOf(VoiceStatus::BufferAlmostEmpty);
constexpr int kBufferFull = valueOf(VoiceStatus::BufferFull);
constexpr int kNotFound = valueOf(VoiceStatus::IndexNotFound);
constexpr int kParameterError = valueOf(VoiceStatus::ParameterError);
constexpr int kRejected = valueOf(VoiceStatus::CommandRejected);
constexpr int kNoSpace = valueOf(VoiceStatus::InsufficientSpace);
constexpr int kTidySpace = valueOf(VoiceStatus::TidySpace);

constexpr std::size_t kStatusOffset = 2;

// Requests.
constexpr std::size_t kNumberOffset = 2;
constexpr std::size_t kSizeOffset = 4;       // 32 bits
constexpr std::size_t kHeaderOffset = 8;     // StartVoiceUpdate
constexpr std::size_t kNameOffset = 8;       // StopVoiceUpdate
constexpr std::size_t kFileOffsetOffset = 2; // SendVoiceFile, ReadVoiceFile: 32 bits
constexpr std::size_t kFileDataOffset = 6;
constexpr std::size_t kControlOffset = 2;
constexpr std::size_t kStreamIndexOffset = 3;
constexpr std::size_t kStreamDataOffset = 4;
constexpr std::size_t kPlayValueOffset = 3;
constexpr std::size_t kActionOffset = 2;
constexpr std::size_t kSpaceClipOffset = 3;
constexpr std::size_t kSpaceKeyOffset = 4;
constexpr std::size_t kKeyCodeOffset = 2;
constexpr std::size_t kKeyVolumeOffset = 4;
constexpr std::size_t kKeyClipOffset = 5;

// Answers.
constexpr std::size_t kTrumpetCountOffset = 2;
constexpr std::size_t kDepthOffset = 3;
constexpr std::size_t kRateOffset = 4;
constexpr std::size_t kMaxKeyCountOffset = 6;
constexpr std::size_t kKeyVoiceCountOffset = 8;
constexpr std::size_t kMaxVoiceIndexOffset = 10;
constexpr std::size_t kPlayDepthOffset = 11;
constexpr std::size_t kSpeakersOffset = 2;
constexpr std::size_t kAnswerNumberOffset = 3;
constexpr std::size_t kAnswerSizeOffset = 4;
constexpr std::size_t kAnswerNameOffset = 8;
constexpr std::size_t kAnswerOffsetOffset = 3; // SendVoiceFile
constexpr std::size_t kReceivedOffset = 7;
// One byte further on than in the SendVoiceFile answer, because byte 3 holds the clip number here.
constexpr std::size_t kReadOffsetOffset = 4; // ReadVoiceFile
constexpr std::size_t kReadDataOffset = 8;
constexpr std::size_t kAnswerIndexOffset = 3;
constexpr std::size_t kReadKeyCodeOffset = 3; // 32 bits
constexpr std::size_t kReadKeyClipOffset = 7;
constexpr std::size_t kByPositionKeyOffset = 4;
constexpr std::size_t kByPositionVolumeOffset = 6;
constexpr std::size_t kByPositionClipOffset = 7;

// Fills the name field of a slot that holds no clip, which sets it apart from a stored clip.
constexpr std::uint8_t kErased = 0xFF;
constexpr int kBitsPerByte = 8;
constexpr int kMsPerSecond = 1000;

// Number, size and name, as every clip answer carries them.
Frame clipAnswer(const Frame& request, int code, int number, std::uint32_t size,
                 const std::string& name) {
    // The status is at byte 2, the number at 3, the size at 4 to 7 and the name field begins at 8.
    Frame frame = statusAnswer(request, code);
    frame[kAnswerNumberOffset] = lowByte(number);
    putLe32(frame, kAnswerSizeOffset, size);
    const Bytes field = vp::fileNameBytes(name);
    std::copy(field.begin(), field.end(), frame.begin() + kAnswerNameOffset);
    return frame;
}

std::string nameOf(const Frame& request) {
    // Takes the full fixed-width field whatever the length of the name; fileNameOf() turns it into
    // text.
    return vp::fileNameOf(
        Bytes(request.begin() + kNameOffset, request.begin() + kNameOffset + vp::kFileNameBytes));
}

} // namespace

VoicePart::VoicePart(const VoiceFacts& facts) : m_facts(facts) {}

int VoicePart::commandClass() const {
    return valueOf(enums::CommandClass::Voice);
}

std::vector<Frame> VoicePart::handle(const Frame& request, KeyboardContext& ctx) {
    const int sub = request[1];
    if (sub == valueOf(VoiceCommand::GetVoiceParams))
        return {params(request)};
    // A model without speakers has already answered its parameters above, where the program can
    // read the count of 0. Everything else is refused here, so the methods below need not check
    // for speakers.
    if (m_facts.speakerCount == 0)
        return {statusAnswer(request, kRejected)};
    switch (sub) {
    case valueOf(VoiceCommand::GetTrumpetListAndPosition):
        return {speakers(request)};
    case valueOf(VoiceCommand::StartVoiceUpdate):
        return {startUpdate(request)};
    case valueOf(VoiceCommand::SendVoiceFile):
        return {sendFile(request)};
    case valueOf(VoiceCommand::StopVoiceUpdate):
        return {stopUpdate(request)};
    case valueOf(VoiceCommand::ReadVoiceInfo):
        return {clipInfo(request)};
    case valueOf(VoiceCommand::StartReadVoiceFile):
        return {startRead(request)};
    case valueOf(VoiceCommand::ReadVoiceFile):
        return {readFile(request)};
    case valueOf(VoiceCommand::StopReadVoiceFile):
        return {stopRead(request)};
    case valueOf(VoiceCommand::PlayVoiceRealTime):
        return {realTime(request, ctx)};
    case valueOf(VoiceCommand::PlayVoice):
        return {play(request)};
    case valueOf(VoiceCommand::VoiceSpaceManagement):
        return {space(request)};
    case valueOf(VoiceCommand::WriteKeyVoice):
        return {writeKey(request)};
    case valueOf(VoiceCommand::ReadKeyVoice):
        return {readKey(request)};
    case valueOf(VoiceCommand::ReadKeyVoiceByPosition):
        return {readKeyByPosition(request)};
    default:
        return {statusAnswer(request, kRejected)};
    }
}

Frame VoicePart::params(const Frame& request) const {
    Frame frame = echoHeader(request, 2);
    frame[kTrumpetCountOffset] = lowByte(m_facts.speakerCount);
    frame[kDepthOffset] = lowByte(m_facts.bitDepth);
    putWord(frame, kRateOffset, static_cast<std::uint16_t>(m_facts.sampleRate));
    putWord(frame, kMaxKeyCountOffset, static_cast<std::uint16_t>(m_facts.maxKeyCount));
    // The one value here that changes while the keyboard runs. It tells a program how far it can
    // go with readKeyByPosition(): with 3 mappings the positions are 0 to 2.
    putWord(frame, kKeyVoiceCountOffset, static_cast<std::uint16_t>(m_mappings.size()));
    frame[kMaxVoiceIndexOffset] = lowByte(m_facts.maxVoiceIndex);
    frame[kPlayDepthOffset] = lowByte(m_facts.playDepth);
    return frame;
}

Frame VoicePart::speakers(const Frame& request) const {
    Frame frame = echoHeader(request, 2);
    const auto& at = m_facts.speakerPositions;
    // Four words are sent whatever the speaker count, taken from indexes 0 to 3 of the positions.
    putWords(frame, kSpeakersOffset,
             {static_cast<std::uint16_t>(at[0]), static_cast<std::uint16_t>(at[1]),
              static_cast<std::uint16_t>(at[2]), static_cast<std::uint16_t>(at[3])});
    return frame;
}

std::uint32_t VoicePart::usedBytes() const {
    // The sum starts from m_fragmented, so space left behind by removed clips counts as used.
    // Clips of 3000 and 5000 bytes with 2000 fragmented give 10000.
    return std::accumulate(m_clips.begin(), m_clips.end(), m_fragmented,
                           [](std::uint32_t sum, const auto& clip) {
                               return sum + static_cast<std::uint32_t>(clip.second.data.size());
                           });
}

Frame VoicePart::startUpdate(const Frame& request) {
    const int number = request[kNumberOffset];
    const std::uint32_t size = le32At(request, kSizeOffset);
    // One upload at a time. The answer names the number and size of the upload that is running,
    // not those asked for.
    if (m_upload)
        return clipAnswer(request, kUpdating, m_upload->number(), m_upload->size(), {});
    // A file smaller than its WAV header is refused, so the header write further down always lies
    // within the declared size.
    if (number > m_facts.maxVoiceIndex || size < vp::kWavHeaderBytes)
        return clipAnswer(request, kParameterError, number, size, {});
    // A clip stored under the same number gives its space back once the new one is complete, so
    // it cannot be counted as free here.
    const std::uint32_t free = m_facts.spaceBytes - std::min(m_facts.spaceBytes, usedBytes());
    // The std::min above keeps free at 0 instead of letting the unsigned subtraction wrap. The
    // code tells the program whether tidying would help: with 100000 bytes of space, 60000 in
    // clips and 30000 fragmented, 10000 are free. A clip of 30000 gets kTidySpace, because 40000
    // would be free after a defragmentation; one of 50000 gets kNoSpace.
    if (size > free)
        return clipAnswer(request, size > free + m_fragmented ? kNoSpace : kTidySpace, number, size,
                          {});
    m_upload.emplace(number, size);
    // The start request already carries the WAV header, so the first bytes of the file are in
    // place before any sendFile().
    m_upload->write(0, request.data() + kHeaderOffset, vp::kWavHeaderBytes);
    return clipAnswer(request, kSuccess, number, size, {});
}

Frame VoicePart::sendFile(const Frame& request) {
    const std::uint32_t offset = le32At(request, kFileOffsetOffset);
    Frame frame = statusAnswer(request, kSuccess);
    // The offset is echoed in refused answers too, so that the program can match each answer to
    // its piece.
    putLe32(frame, kAnswerOffsetOffset, offset);
    if (!m_upload) {
        frame[kStatusOffset] = lowByte(kRejected);
        return frame;
    }
    // A refused piece changes only the status. The upload stays open and the piece can be sent
    // again.
    if (!m_upload->write(offset, request.data() + kFileDataOffset, vp::kUploadChunkBytes))
        frame[kStatusOffset] = lowByte(kParameterError);
    // Sent after a refused piece as well, so the program sees how much has arrived so far.
    putLe32(frame, kReceivedOffset, m_upload->received());
    return frame;
}

Frame VoicePart::stopUpdate(const Frame& request) {
    const int number = request[kNumberOffset];
    const std::uint32_t size = le32At(request, kSizeOffset);
    const std::string name = nameOf(request);
    if (!m_upload)
        return clipAnswer(request, kRejected, number, size, name);
    // A stop ends the running upload whatever its state; only a complete clip is kept.
    if (m_upload->complete() && m_upload->number() == number && m_upload->size() == size) {
        // The old size has to be read before the assignment below overwrites the clip. Replacing a
        // clip of 4000 bytes with one of 5000 raises the used space by the full 5000, since the
        // old 4000 move to m_fragmented.
        if (auto old = m_clips.find(number); old != m_clips.end())
            m_fragmented += static_cast<std::uint32_t>(old->second.data.size());
        m_clips[number] = StoredClip{name, m_upload->data()};
    }
    m_upload.reset();
    // The code is success even if the clip was incomplete or its number or size did not match. An
    // earlier clip under that number is then untouched, and clipInfo() shows what is really
    // stored.
    return clipAnswer(request, kSuccess, number, size, name);
}

Frame VoicePart::clipInfo(const Frame& request) const {
    const int number = request[kNumberOffset];
    // Only a number beyond the model's highest is an error. An empty slot within the range is a
    // normal answer, built at the end of this method.
    if (number > m_facts.maxVoiceIndex)
        return clipAnswer(request, kNotFound, number, 0, {});
    const auto clip = m_clips.find(number);
    if (clip != m_clips.end())
        return clipAnswer(request, kSuccess, number,
                          static_cast<std::uint32_t>(clip->second.data.size()), clip->second.name);
    // An empty slot answers success with size 0 and a name field of erased bytes, in place of the
    // field clipAnswer() wrote.
    Frame frame = clipAnswer(request, kSuccess, number, 0, {});
    std::fill_n(frame.begin() + kAnswerNameOffset, vp::kFileNameBytes, kErased);
    return frame;
}

Frame VoicePart::startRead(const Frame& request) {
    const int number = request[kNumberOffset];
    const auto clip = m_clips.find(number);
    // An unknown number leaves a readback that is already open as it was.
    if (clip == m_clips.end())
        return clipAnswer(request, kNotFound, number, 0, {});
    // Starting again while a readback is open simply switches to the new clip.
    m_reading = number;
    return clipAnswer(request, kSuccess, number,
                      static_cast<std::uint32_t>(clip->second.data.size()), clip->second.name);
}

Frame VoicePart::readFile(const Frame& request) const {
    // The position comes from the request and no progress is kept, so pieces can be read in any
    // order and more than once.
    const std::uint32_t offset = le32At(request, kFileOffsetOffset);
    if (!m_reading)
        return statusAnswer(request, kRejected);
    const Bytes& data = m_clips.at(*m_reading).data;
    Frame frame = statusAnswer(request, kSuccess);
    frame[kAnswerNumberOffset] = lowByte(*m_reading);
    putLe32(frame, kReadOffsetOffset, offset);
    // Stops at the end of the clip: from offset 95 of a 100-byte clip at most 5 bytes are copied.
    // An offset at or past the end copies none and still answers success, so the program has to
    // work from the size it got from startRead().
    for (std::size_t i = 0; i < vp::kReadChunkBytes && offset + i < data.size(); ++i)
        frame[kReadDataOffset + i] = data[offset + i];
    return frame;
}

Frame VoicePart::stopRead(const Frame& request) {
    // Answers success even if no readback was open.
    m_reading.reset();
    return statusAnswer(request, kSuccess);
}

// Models the playback buffer by arithmetic alone: takes off what has been played since the last
// call, then adds one piece if it fits. It changes the level, so it must run exactly once per data
// request.
int VoicePart::streamStatus(std::int64_t nowMs) {
    const std::int64_t bytesPerSecond =
        std::int64_t(m_facts.sampleRate) * m_facts.bitDepth / kBitsPerByte;
    // At 16000 samples a second and 16 bits the speaker uses 32000 bytes a second, so 250 ms
    // between two pieces drain 8000 bytes.
    const std::int64_t drained = (nowMs - m_lastDrainMs) * bytesPerSecond / kMsPerSecond;
    m_lastDrainMs = nowMs;
    // A buffer that ran dry stays at 0; without the limit a long pause would count as extra room
    // for later pieces.
    m_buffered = std::max<std::int64_t>(0, m_buffered - drained);
    const auto piece = static_cast<std::int64_t>(vp::kStreamChunkBytes);
    // The piece is not added here, so the level stays as drained and the same piece can fit a
    // little later.
    if (m_buffered + piece > kStreamBufferBytes)
        return kBufferFull;
    m_buffered += piece;
    // The level is judged with the new piece included. For a buffer of 8000 bytes, more than 6000
    // is almost full, less than 2000 almost empty, and anything from 2000 to 6000 is plain
    // success. In all three cases the piece was taken.
    if (m_buffered > kStreamBufferBytes * 3 / 4)
        return kAlmostFull;
    if (m_buffered < kStreamBufferBytes / 4)
        return kAlmostEmpty;
    return kSuccess;
}

Frame VoicePart::realTime(const Frame& request, KeyboardContext& ctx) {
    const int control = request[kControlOffset];
    Frame frame = statusAnswer(request, kSuccess);
    frame[kAnswerIndexOffset] = request[kStreamIndexOffset];
    const auto restart = [&] {
        m_streaming = true;
        m_streamed.clear();
        // What was left of an earlier stream no longer counts towards the level.
        m_buffered = 0;
        m_lastDrainMs = ctx.nowMs();
    };
    int code = kSuccess;
    switch (control) {
    case valueOf(enums::RealTimeControl::Start):
    case valueOf(enums::RealTimeControl::RestartDirect):
        restart();
        break;
    case valueOf(enums::RealTimeControl::TransmitDirect):
        // Data needs a start first; without one neither the buffer level nor m_streamed changes.
        if (!m_streaming) {
            code = kRejected;
            break;
        }
        code = streamStatus(ctx.nowMs());
        // A piece refused for a full buffer is not stored, so m_streamed holds just the accepted
        // pieces. The almost full and almost empty codes are hints about pace and do not refuse
        // anything.
        if (code != kBufferFull)
            m_streamed.insert(m_streamed.end(), request.begin() + kStreamDataOffset, request.end());
        break;
    case valueOf(enums::RealTimeControl::Stop):
        // The stream's bytes are kept after the stop; a restart clears them.
        m_streaming = false;
        break;
    default: // ADPCM is not decoded by this keyboard
        code = kParameterError;
        break;
    }
    // Written last, because the frame was built with success before the outcome was known.
    frame[kStatusOffset] = lowByte(code);
    return frame;
}

Frame VoicePart::play(const Frame& request) {
    const int control = request[kControlOffset];
    // The meaning depends on the control: a clip number for a start, a level for the volume,
    // unused for a stop.
    const int value = request[kPlayValueOffset];
    int code = kSuccess;
    if (control == valueOf(enums::VoicePlayControl::Stop)) {
        // Stopping succeeds whether or not a clip is playing.
        m_playing.reset();
    } else if (control == valueOf(enums::VoicePlayControl::Start)) {
        // The live stream has priority and is checked first, so even an unknown clip number gets
        // kRealTimePlaying while it runs. A refused start leaves the clip that is playing
        // unchanged.
        if (m_streaming)
            code = kRealTimePlaying;
        else if (!m_clips.count(value))
            code = kNotFound;
        else
            m_playing = value;
    } else if (control == valueOf(enums::VoicePlayControl::Volume)) {
        // Both 0 and kMaxVolume itself are accepted; a higher value keeps the old volume.
        if (value > vp::kMaxVolume)
            code = kParameterError;
        else
            m_volume = value;
    } else {
        code = kParameterError;
    }
    return statusAnswer(request, code);
}

Frame VoicePart::space(const Frame& request) {
    const int action = request[kActionOffset];
    // The clip number and key code are read for every action, though only the deletions of a
    // single clip or mapping use them.
    const int clip = request[kSpaceClipOffset];
    const int keyCode = fromLe16(request[kSpaceKeyOffset], request[kSpaceKeyOffset + 1]);
    int code = kSuccess;
    switch (action) {
    case valueOf(enums::VoiceSpaceAction::DeleteAllVoice):
        m_clips.clear();
        m_fragmented = 0; // nothing left to keep apart: the storage starts over
        break;
    case valueOf(enums::VoiceSpaceAction::DeleteAllKeyMapping):
        m_mappings.clear();
        break;
    case valueOf(enums::VoiceSpaceAction::DeleteKeyMapping): {
        // Erasing a mapping moves the later ones up by one, so the positions used by
        // readKeyByPosition() shift: after the first of three is deleted, the former position 1 is
        // position 0.
        const auto it = std::find_if(m_mappings.begin(), m_mappings.end(),
                                     [keyCode](const KeyVoice& m) { return m.keyCode == keyCode; });
        if (it == m_mappings.end())
            code = kNotFound;
        else
            m_mappings.erase(it);
        break;
    }
    case valueOf(enums::VoiceSpaceAction::DeleteVoiceByNumber): {
        const auto it = m_clips.find(clip);
        if (it == m_clips.end()) {
            code = kNotFound;
            break;
        }
        // Has to come before the erase, which ends the life of the clip the size is read from. The
        // used space as a whole stays the same; only a defragmentation frees it.
        m_fragmented += static_cast<std::uint32_t>(it->second.data.size());
        m_clips.erase(it);
        // With nothing playing, the empty optional equals no number and the test is false.
        if (m_playing == clip)
            m_playing.reset();
        break;
    }
    case valueOf(enums::VoiceSpaceAction::Defragment):
        // Clips are not moved, since only the byte count is modelled. Setting it to 0 is what
        // turns a kTidySpace answer into a successful startUpdate().
        m_fragmented = 0;
        break;
    default:
        code = kParameterError;
        break;
    }
    return statusAnswer(request, code);
}

Frame VoicePart::writeKey(const Frame& request) {
    const int keyCode = fromLe16(request[kKeyCodeOffset], request[kKeyCodeOffset + 1]);
    const int volume = request[kKeyVolumeOffset];
    const int number = request[kKeyClipOffset];
    // Checked first, so an unknown clip is reported as such even if the key code or volume is
    // wrong too.
    if (!m_clips.count(number))
        return statusAnswer(request, kNotFound);
    // Key code 0 cannot be mapped.
    if (keyCode == 0 || volume > vp::kMaxVolume)
        return statusAnswer(request, kParameterError);
    const auto it = std::find_if(m_mappings.begin(), m_mappings.end(),
                                 [keyCode](const KeyVoice& m) { return m.keyCode == keyCode; });
    // An existing mapping is changed in place and keeps its position. This comes before the limit
    // check, so a key can still get another clip when the table is full, and no key code appears
    // twice.
    if (it != m_mappings.end()) {
        *it = KeyVoice{keyCode, volume, number};
        return statusAnswer(request, kSuccess);
    }
    // Only new keys count against the limit: with room for 2 and both taken, a third key is
    // refused.
    if (static_cast<int>(m_mappings.size()) >= m_facts.maxKeyCount)
        return statusAnswer(request, kNoSpace);
    m_mappings.push_back(KeyVoice{keyCode, volume, number});
    return statusAnswer(request, kSuccess);
}

Frame VoicePart::readKey(const Frame& request) const {
    const int keyCode = fromLe16(request[kKeyCodeOffset], request[kKeyCodeOffset + 1]);
    const auto it = std::find_if(m_mappings.begin(), m_mappings.end(),
                                 [keyCode](const KeyVoice& m) { return m.keyCode == keyCode; });
    if (it == m_mappings.end())
        return statusAnswer(request, kNotFound);
    Frame frame = statusAnswer(request, kSuccess);
    // The key code goes out as 32 bits at bytes 3 to 6, although the request has 16, and the clip
    // follows at 7. The volume is not part of this answer; readKeyByPosition() gives it.
    putLe32(frame, kReadKeyCodeOffset, static_cast<std::uint32_t>(keyCode));
    frame[kReadKeyClipOffset] = lowByte(it->number);
    return frame;
}

Frame VoicePart::readKeyByPosition(const Frame& request) const {
    // The word where the other key requests carry a key code is a position in the table here,
    // counted from 0 in the order the mappings were added.
    const std::size_t index = fromLe16(request[kKeyCodeOffset], request[kKeyCodeOffset + 1]);
    // Also covers an empty table, where position 0 is already not found.
    if (index >= m_mappings.size())
        return statusAnswer(request, kNotFound);
    const KeyVoice& mapping = m_mappings[index];
    Frame frame = statusAnswer(request, kSuccess);
    // The key code takes 16 bits here, at bytes 4 and 5, unlike the 32 bits in readKey().
    putWord(frame, kByPositionKeyOffset, static_cast<std::uint16_t>(mapping.keyCode));
    frame[kByPositionVolumeOffset] = lowByte(mapping.volume);
    frame[kByPositionClipOffset] = lowByte(mapping.number);
    return frame;
}

} // namespace vantrel::sim
