/*
 * Builds the haptic requests, which read parameters and motor positions, upload a waveform, stream
 * data in real time and play effects, and decodes the answers. An upload announces its size with
 * `startHapticUpdate`, sends the pieces made by `sendHapticDataPieces`, and closes with
 * `stopHapticUpdate`; the caller must keep that order, as no state is held here. Field checks and
 * copying come from the shared media helpers, and status texts mostly from the voice protocol.
 */
#include "protocol/touch_protocol.h"

#include "protocol/enums.h"
#include "protocol/media_fields.h"
#include "protocol/voice_protocol.h"

namespace vantrel::touchProtocol {

using enums::TouchCommand;
namespace {

using mediaFields::le16At;
using mediaFields::put;
using mediaFields::putData;

constexpr const char* kCodec = "haptic";

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kSubCommandOffset = 1;

// Parameters answer.
constexpr std::size_t kDrvTypeOffset = 2;
constexpr std::size_t kTotalOffset = 3;
constexpr std::size_t kSamplingRateOffset = 4;
constexpr std::size_t kF0PreOffset = 6;
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kParamsEnd = kVersionOffset + 2;

// Position list answer: row and column, 16 bits each.
constexpr std::size_t kPositionsOffset = 2;
constexpr std::size_t kPositionBytes = 4;

// Waveform upload.
constexpr std::size_t kSizeOffset = 2;   // request, 16 bits
constexpr std::size_t kOffsetOffset = 2; // request, 16 bits
constexpr std::size_t kDataOffset = 4;
static_assert(kDataOffset + kDataBytes == kFrameSize, "data fills the frame");
// The answers hold this word at byte 4, whereas the requests hold it at byte 2, so the two offsets
// are not interchangeable.
constexpr std::size_t kAnswerWordOffset = 4; // size or offset in the answers
constexpr std::size_t kWordAnswerEnd = kAnswerWordOffset + 2;

// Real-time stream.
constexpr std::size_t kControlOffset = 2;
constexpr std::size_t kIndexOffset = 3;

// Play function.
constexpr std::size_t kPlayCodeOffset = 2;
constexpr std::size_t kPlayIndexOffset = 3;
constexpr std::size_t kTimedTimeOffset = 4;
constexpr std::size_t kTimedLoopOffset = 6;
// In the wave layout, wave and gain take bytes 4 and 5. That moves the time from byte 4 to 6 and
// the loop count from 6 to 8, which is why the timed layout has its own offsets.
constexpr std::size_t kWaveOffset = 4;
constexpr std::size_t kGainOffset = 5;
constexpr std::size_t kWaveTimeOffset = 6;
constexpr std::size_t kWaveLoopOffset = 8;
constexpr std::size_t kPatternOffset = 4;
constexpr std::size_t kPattern20Bytes = 20;
constexpr std::size_t kPattern40Bytes = 40;

// Adds the codec name to the shared check, so a refusal reads, for example, "haptic: motor index
// 256 is outside 0..255".
std::uint8_t byteField(int value, const char* what) {
    return mediaFields::byteField(value, kCodec, what);
}

std::array<std::uint8_t, 2> wordField(int value, const char* what) {
    return mediaFields::wordField(value, kCodec, what);
}

Frame head(TouchCommand command) {
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::Touch));
    frame[kSubCommandOffset] = lowByte(valueOf(command));
    return frame;
}

// The default type lets a decoder that needs nothing but the status call this without a template
// argument. Richer decoders name their own record and fill in the other fields afterwards.
template <typename Answer = StatusAnswer> Answer withStatus(const Bytes& answer) {
    return mediaFields::withStatus<Answer>(answer, hapticStatusText);
}

} // namespace

std::string hapticStatusText(int status) {
    // Only the texts that name waveforms and motors differ from the voice texts; the space
    // statuses mean nothing for haptics.
    switch (status) {
    case 1:
        return "更新波形数据中";
    case 254:
        return "无法找到对应的触感电机";
    // These two codes are caught here because the default branch would pass them to the voice
    // texts, which give them a meaning that does not apply to haptics.
    case 250:
    case 249:
        return voiceProtocol::unknownStatusText(status);
    default:
        return voiceProtocol::voiceStatusText(status);
    }
}

Frame getHapticParams() {
    return head(TouchCommand::getHapticParams);
}

HapticParams hapticParamsData(const Bytes& answer) {
    // `withStatus` only makes sure of the first three bytes, so the full ten must be checked here
    // before the later fields are read.
    requireLength(answer, kParamsEnd);
    auto params = withStatus<HapticParams>(answer);
    params.drvType = answer[kDrvTypeOffset];
    params.total = answer[kTotalOffset];
    params.samplingRate = le16At(answer, kSamplingRateOffset);
    params.f0Pre = le16At(answer, kF0PreOffset);
    params.version = le16At(answer, kVersionOffset);
    return params;
}

Frame getHapticListAndPosition() {
    return head(TouchCommand::getHapticListAndPosition);
}

HapticPositions hapticPositionsData(const Bytes& answer) {
    auto list = withStatus<HapticPositions>(answer);
    // The loop ends at whichever comes first: too few bytes for a whole entry, the position limit,
    // or an unused entry. In a 12-byte answer, entries are read at 2 and 6; one at 10 would need
    // 14 bytes, so bytes 10 and 11 are ignored.
    for (std::size_t at = kPositionsOffset;
         at + kPositionBytes <= answer.size() && list.positions.size() < kMaxPositions;
         at += kPositionBytes) {
        const HapticPosition position{le16At(answer, at), le16At(answer, at + 2)};
        // Row and column must both hold the unused mark to end the list. An entry with only one of
        // them marked is kept, and whatever follows the end mark is not read.
        if (position.row == kUnusedPosition && position.col == kUnusedPosition)
            break;
        list.positions.push_back(position);
    }
    return list;
}

Frame startHapticUpdate(int size) {
    Frame frame = head(TouchCommand::startHapticUpdate);
    put(frame, kSizeOffset, wordField(size, "waveform size"));
    return frame;
}

// The frame carries no length for its data. A piece shorter than `kDataBytes` leaves zeros behind
// it, and a longer one throws.
Frame sendHapticData(int offset, const Bytes& data) {
    Frame frame = head(TouchCommand::sendHapticData);
    put(frame, kOffsetOffset, wordField(offset, "waveform offset"));
    putData(frame, kDataOffset, data, kDataBytes, kCodec);
    return frame;
}

std::vector<voiceProtocol::FilePiece> sendHapticDataPieces(const Bytes& waveform) {
    // Called only for its throw; the returned value is not needed. Checking the total first
    // refuses an oversized waveform before any piece is built.
    mediaFields::checked(static_cast<long long>(waveform.size()), 0, kMaxWaveformBytes, kCodec,
                         "waveform size");
    // Offsets count from the first waveform byte. A waveform one byte longer than two chunks gives
    // three pieces, the last holding a single byte; an empty one gives none.
    return mediaFields::filePieces<voiceProtocol::FilePiece>(
        waveform, 0, kUploadChunkBytes, [](std::size_t offset, const Bytes& data) {
            return sendHapticData(static_cast<int>(offset), data);
        });
}

Frame stopHapticUpdate(int size) {
    Frame frame = head(TouchCommand::stopHapticUpdate);
    put(frame, kSizeOffset, wordField(size, "waveform size"));
    return frame;
}

HapticSizeAnswer hapticSizeData(const Bytes& answer) {
    // The word fills bytes 4 and 5, so six bytes are required, more than the status alone would
    // need.
    requireLength(answer, kWordAnswerEnd);
    auto result = withStatus<HapticSizeAnswer>(answer);
    result.size = le16At(answer, kAnswerWordOffset);
    return result;
}

HapticDataAnswer hapticDataData(const Bytes& answer) {
    requireLength(answer, kWordAnswerEnd);
    auto result = withStatus<HapticDataAnswer>(answer);
    result.offset = le16At(answer, kAnswerWordOffset);
    return result;
}

Frame hapticRealTime(enums::RealTimeControl control, int index, const Bytes& data) {
    Frame frame = head(TouchCommand::hapticRealTime);
    frame[kControlOffset] = lowByte(valueOf(control));
    // The stream index is a single byte and does not wrap here: 256 throws, so a caller with a
    // longer stream must restart the count itself. The answer returns the index it acknowledges at
    // the same offset.
    frame[kIndexOffset] = byteField(index, "stream index");
    putData(frame, kDataOffset, data, kDataBytes, kCodec);
    return frame;
}

RealTimeAnswer hapticRealTimeData(const Bytes& answer) {
    return mediaFields::realTimeData(answer, hapticStatusText);
}

// The play code decides which fields follow. Only the fields of the chosen layout are checked and
// written; an out-of-range gain, for instance, goes unnoticed in a timed request because that
// layout has no gain.
Frame hapticFunction(const HapticFunction& function) {
    Frame frame = head(TouchCommand::hapticFunction);
    // Checked before the switch, so a code that does not fit in one byte throws and never reaches
    // the default branch.
    frame[kPlayCodeOffset] = byteField(function.playCode, "play code");
    frame[kPlayIndexOffset] = byteField(function.index, "motor index");
    switch (function.playCode) {
    case kPlayTimed:
        put(frame, kTimedTimeOffset, wordField(function.time, "time"));
        put(frame, kTimedLoopOffset, wordField(function.loopCount, "loop count"));
        break;
    case kPlayWave:
        frame[kWaveOffset] = byteField(function.wave, "wave");
        frame[kGainOffset] = byteField(function.gain, "gain");
        put(frame, kWaveTimeOffset, wordField(function.time, "time"));
        put(frame, kWaveLoopOffset, wordField(function.loopCount, "loop count"));
        break;
    // The two pattern codes differ only in how much data they accept, 20 or 40 bytes. Shorter data
    // is allowed and leaves the remaining bytes zero.
    case kPlayPattern20:
        putData(frame, kPatternOffset, function.data, kPattern20Bytes, kCodec);
        break;
    case kPlayPattern40:
        putData(frame, kPatternOffset, function.data, kPattern40Bytes, kCodec);
        break;
    default: // the other codes carry no fields
        break;
    }
    return frame;
}

StatusAnswer hapticStatusData(const Bytes& answer) {
    return withStatus(answer);
}

} // namespace vantrel::touchProtocol
