/*
 * Translates between typed values and the byte layout of the voice messages: request builders fill
 * a zeroed frame, and answer readers check the length, attach the status text and then pick out
 * the fields. An upload runs from startVoiceUpdate, which carries the WAV header, through the
 * frames of sendVoiceFilePieces to stopVoiceUpdate, which carries the name. Key mappings can be
 * read by key code or by index, with keyVoiceMappingCount bounding how many indexes are worth
 * asking for. Apart from a constant table of status texts, no state is shared, so keeping the
 * order of an exchange is up to the caller.
 */
#include "protocol/voice_protocol.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/media_fields.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace vantrel::voiceProtocol {

using enums::VoiceCommand;
namespace {

using mediaFields::le16At;
using mediaFields::le32At;
using mediaFields::put;
using mediaFields::putData;

constexpr const char* kCodec = "voice";

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kSubCommandOffset = 1;

// Voice parameters answer (byte 2 doubles as the status).
constexpr std::size_t kTrumpetCountOffset = 2;
constexpr std::size_t kSamplingDepthOffset = 3;
constexpr std::size_t kSamplingRateOffset = 4;
constexpr std::size_t kMaxKeyCountOffset = 6;
constexpr std::size_t kKeyVoiceCountOffset = 8;
constexpr std::size_t kMaxVoiceIndexOffset = 10;
constexpr std::size_t kPlayDepthOffset = 11;
// The End constants are the least answer length a reader accepts, one past its last field: 12
// bytes here.
constexpr std::size_t kParamsEnd = kPlayDepthOffset + 1;

// Speaker positions answer: four 16-bit values from byte 2.
constexpr std::size_t kRow1Offset = 2;
constexpr std::size_t kCol1Offset = 4;
constexpr std::size_t kRow2Offset = 6;
constexpr std::size_t kCol2Offset = 8;
constexpr std::size_t kPositionsEnd = kCol2Offset + 2;

// Clip requests: number, a reserved 255, size, then the WAV header or the file name.
constexpr std::size_t kNumberOffset = 2;
constexpr std::size_t kReservedOffset = 3;
constexpr std::uint8_t kReserved = 255;
constexpr std::size_t kSizeOffset = 4;
constexpr std::size_t kHeaderOffset = 8;
constexpr std::size_t kNameOffset = 8;

// Clip answers.
constexpr std::size_t kAnswerNumberOffset = 3;
constexpr std::size_t kAnswerSizeOffset = 4;
constexpr std::size_t kAnswerNameOffset = 8;
// 8 + 36 = 44, so the name field ends well before the frame does.
constexpr std::size_t kClipAnswerEnd = kAnswerNameOffset + kFileNameBytes;
constexpr std::uint8_t kErased = 255;

// SendVoiceFile request and answer; ReadVoiceFile request.
constexpr std::size_t kFileOffsetOffset = 2;
constexpr std::size_t kFileDataOffset = 6;
static_assert(kFileDataOffset + kUploadChunkBytes == kFrameSize, "a piece fills the frame");
constexpr std::size_t kAnswerOffsetOffset = 3;
constexpr std::size_t kReceivedOffset = 7;
// The two 32-bit fields sit unaligned at bytes 3 to 6 and 7 to 10, which makes 11 bytes the
// minimum.
constexpr std::size_t kFileAnswerEnd = kReceivedOffset + 4;

// ReadVoiceFile answer.
constexpr std::size_t kReadOffsetOffset = 4;
constexpr std::size_t kReadDataOffset = 8;
static_assert(kReadDataOffset + kReadChunkBytes == kFrameSize, "a piece fills the frame");

// PlayVoiceRealTime request.
constexpr std::size_t kControlOffset = 2;
constexpr std::size_t kStreamIndexOffset = 3;
constexpr std::size_t kStreamDataOffset = 4;
static_assert(kStreamDataOffset + kStreamChunkBytes == kFrameSize, "a piece fills the frame");

// PlayVoice request.
constexpr std::size_t kPlayControlOffset = 2;
constexpr std::size_t kPlayValueOffset = 3;

// VoiceSpaceManagement request.
constexpr std::size_t kActionOffset = 2;
constexpr std::size_t kSpaceClipOffset = 3;
constexpr std::size_t kSpaceKeyOffset = 4;

// Key mappings.
constexpr std::size_t kKeyCodeOffset = 2;
constexpr std::size_t kKeyVolumeOffset = 4;
constexpr std::size_t kKeyClipOffset = 5;
constexpr std::size_t kPositionIndexOffset = 2;
constexpr std::size_t kReadKeyCodeOffset = 3; // 32 bits
constexpr std::size_t kReadKeyClipOffset = 7;
constexpr std::size_t kByPositionKeyOffset = 4;
constexpr std::size_t kByPositionVolumeOffset = 6;
constexpr std::size_t kByPositionClipOffset = 7;
constexpr std::size_t kKeyAnswerEnd = 8;

const std::map<int, const char*>& statusTexts() {
    // Built on the first call and shared by later ones. A value without an entry falls through to
    // unknownStatusText in voiceStatusText.
    static const std::map<int, const char*> texts = {
        {0, "成功"},
        {1, "更新语音数据中"},
        {2, "实时播放中"},
        {3, "数据buf快满，放缓传输"},
        {4, "数据buf快空，加快传输"},
        {5, "数据buf已满，当前数据无法写入"},
        {255, "外设故障，无法进行数据传输"},
        {254, "无法找到对应的索引"},
        {253, "参数错误"},
        {252, "数据校验错误"},
        {251, "指令被拒绝"},
        {250, "空间不足"},
        {249, "空间整理"},
    };
    return texts;
}

std::uint8_t byteField(int value, const char* what) {
    return mediaFields::byteField(value, kCodec, what);
}

std::array<std::uint8_t, 2> wordField(int value, const char* what) {
    return mediaFields::wordField(value, kCodec, what);
}

Frame head(VoiceCommand command) {
    // The frame starts as zeroes, so fields a builder does not set, and the space behind short
    // data, are sent as 0.
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::Voice));
    frame[kSubCommandOffset] = lowByte(valueOf(command));
    return frame;
}

Frame clipHead(VoiceCommand command, int number) {
    Frame frame = head(command);
    frame[kNumberOffset] = byteField(number, "clip number");
    return frame;
}

// Gives the readers one way to start their result: the requested answer type with its status
// worded by this class's own table. Without a type argument it yields the bare StatusAnswer.
template <typename Answer = StatusAnswer> Answer withStatus(const Bytes& answer) {
    return mediaFields::withStatus<Answer>(answer, voiceStatusText);
}

} // namespace

std::string unknownStatusText(int status) {
    char digits[8];
    // The mask limits the output to two digits, so it fits the buffer even for a negative status:
    // -1 prints as ff.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(status & 0xFF));
    return std::string("未知状态 (0x") + digits + ")";
}

int keyVoiceMappingCount(const VoiceParams& params) {
    const int count = params.currentKeyVoiceCount;
    // Calling this always throws, so execution never continues past a limit that was exceeded.
    const auto refuse = [count](int limit, const std::string& why) {
        throw Error(ErrorKind::BadAnswer, "the keyboard reports " + std::to_string(count) +
                                              " key mappings, more than the " +
                                              std::to_string(limit) + " " + why);
    };
    // The fixed limit comes first and holds whatever the keyboard claims: 6 × 21 × 4 × 2 = 1008,
    // so 1009 is refused even if maxKeyCount is 2000.
    if (count > kMaxKeyVoiceMappings)
        refuse(kMaxKeyVoiceMappings, "a keyboard can hold (one per code of its key maps)");
    // A maxKeyCount of 0 means that no limit was stated and skips this test. With a count of 20, a
    // maxKeyCount of 10 is refused while 0 passes.
    if (params.maxKeyCount > 0 && count > params.maxKeyCount)
        refuse(params.maxKeyCount, "it says it can hold");
    // A negative count in a record filled elsewhere becomes 0, meaning nothing to read.
    return std::max(count, 0);
}

std::string voiceStatusText(int status) {
    const auto& texts = statusTexts();
    const auto it = texts.find(status);
    return it != texts.end() ? it->second : unknownStatusText(status);
}

Bytes fileNameBytes(const std::string& fileName) {
    // The loop below tests the first byte left out, not the last one kept. For one ASCII letter
    // and twelve 3-byte characters (37 bytes), byte 36 is a continuation byte, so the length drops
    // from 36 to 34, where the last character begins, and that character is left out whole.
    std::size_t length = std::min(fileName.size(), kFileNameBytes);
    // Never end inside a multi-byte character: back up over continuation bytes (10xxxxxx).
    if (length < fileName.size())
        while (length > 0 && (static_cast<std::uint8_t>(fileName[length]) & 0xC0) == 0x80)
            --length;
    return Bytes(fileName.begin(), fileName.begin() + static_cast<std::ptrdiff_t>(length));
}

std::string fileNameOf(const Bytes& field) {
    // The erased test must come before the trimming, which removes only zeroes and would return 36
    // bytes of 255 as a name.
    if (!field.empty() &&
        std::all_of(field.begin(), field.end(), [](std::uint8_t b) { return b == kErased; }))
        return {};
    std::size_t length = field.size();
    // Only the zeroes at the end are padding; a zero between other bytes stays in the name.
    while (length > 0 && field[length - 1] == 0)
        --length;
    return std::string(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(length));
}

Frame getVoiceParams() {
    return head(VoiceCommand::GetVoiceParams);
}

VoiceParams voiceParamsData(const Bytes& answer) {
    requireLength(answer, kParamsEnd);
    // Since byte 2 is also trumpetCount, the status text set here does not tell whether the
    // request succeeded: a count of 2 picks the text for status 2.
    auto params = withStatus<VoiceParams>(answer);
    params.trumpetCount = answer[kTrumpetCountOffset];
    params.samplingDepth = answer[kSamplingDepthOffset];
    params.samplingRate = le16At(answer, kSamplingRateOffset);
    params.maxKeyCount = le16At(answer, kMaxKeyCountOffset);
    params.currentKeyVoiceCount = le16At(answer, kKeyVoiceCountOffset);
    params.maxVoiceIndex = answer[kMaxVoiceIndexOffset];
    params.playDepth = answer[kPlayDepthOffset];
    return params;
}

Frame getTrumpetListAndPosition() {
    return head(VoiceCommand::GetTrumpetListAndPosition);
}

TrumpetPositions trumpetPositionsData(const Bytes& answer) {
    requireLength(answer, kPositionsEnd);
    auto positions = withStatus<TrumpetPositions>(answer);
    positions.row1 = le16At(answer, kRow1Offset);
    positions.col1 = le16At(answer, kCol1Offset);
    positions.row2 = le16At(answer, kRow2Offset);
    positions.col2 = le16At(answer, kCol2Offset);
    return positions;
}

Frame startVoiceUpdate(int number, std::uint32_t size, const Bytes& header) {
    Frame frame = clipHead(VoiceCommand::StartVoiceUpdate, number);
    // Start and stop share the layout up to byte 7: number, 255, then the 32-bit size. They differ
    // in what follows at byte 8.
    frame[kReservedOffset] = kReserved;
    put(frame, kSizeOffset, toLe32(size));
    putData(frame, kHeaderOffset, header, kWavHeaderBytes, kCodec);
    return frame;
}

Frame sendVoiceFile(std::uint32_t offset, const Bytes& data) {
    Frame frame = head(VoiceCommand::SendVoiceFile);
    put(frame, kFileOffsetOffset, toLe32(offset));
    putData(frame, kFileDataOffset, data, kUploadChunkBytes, kCodec);
    return frame;
}

std::vector<FilePiece> sendVoiceFilePieces(const Bytes& file) {
    // Starting at 44 avoids sending the header twice. A 160-byte file gives pieces at offsets 44
    // and 102, whose ends are 102 and 160. Offsets count from the start of the file, header
    // included.
    return mediaFields::filePieces<FilePiece>(
        file, kWavHeaderBytes, kUploadChunkBytes, [](std::size_t offset, const Bytes& data) {
            return sendVoiceFile(static_cast<std::uint32_t>(offset), data);
        });
}

VoiceFileAnswer voiceFileData(const Bytes& answer) {
    requireLength(answer, kFileAnswerEnd);
    auto result = withStatus<VoiceFileAnswer>(answer);
    result.offset = le32At(answer, kAnswerOffsetOffset);
    result.received = le32At(answer, kReceivedOffset);
    return result;
}

Frame stopVoiceUpdate(int number, std::uint32_t size, const std::string& fileName) {
    Frame frame = clipHead(VoiceCommand::StopVoiceUpdate, number);
    frame[kReservedOffset] = kReserved;
    put(frame, kSizeOffset, toLe32(size));
    // Shortening the name first keeps it within the 36-byte limit passed to putData and avoids a
    // split character.
    putData(frame, kNameOffset, fileNameBytes(fileName), kFileNameBytes, kCodec);
    return frame;
}

Frame readVoiceInfo(int number) {
    return clipHead(VoiceCommand::ReadVoiceInfo, number);
}

Frame startReadVoiceFile(int number) {
    return clipHead(VoiceCommand::StartReadVoiceFile, number);
}

VoiceClipAnswer voiceClipData(const Bytes& answer) {
    requireLength(answer, kClipAnswerEnd);
    auto clip = withStatus<VoiceClipAnswer>(answer);
    // Answers hold the clip number at byte 3, whereas requests hold it at byte 2, so the two
    // offsets are not interchangeable.
    clip.number = answer[kAnswerNumberOffset];
    clip.size = le32At(answer, kAnswerSizeOffset);
    clip.fileName =
        fileNameOf(Bytes(answer.begin() + kAnswerNameOffset, answer.begin() + kClipAnswerEnd));
    return clip;
}

Frame readVoiceFile(std::uint32_t offset) {
    Frame frame = head(VoiceCommand::ReadVoiceFile);
    put(frame, kFileOffsetOffset, toLe32(offset));
    return frame;
}

VoiceReadAnswer voiceReadData(const Bytes& answer) {
    // Only the 8 bytes before the data are required, so an answer that ends there gives an empty
    // piece.
    requireLength(answer, kReadDataOffset);
    auto piece = withStatus<VoiceReadAnswer>(answer);
    piece.number = answer[kAnswerNumberOffset];
    piece.offset = le32At(answer, kReadOffsetOffset);
    // Takes what is there, up to 56 bytes: a 20-byte answer yields 12. Padding behind the end of a
    // clip is not removed here, so the caller needs the clip size to know where the audio stops.
    const std::size_t end = std::min(answer.size(), kReadDataOffset + kReadChunkBytes);
    piece.data.assign(answer.begin() + kReadDataOffset,
                      answer.begin() + static_cast<std::ptrdiff_t>(end));
    return piece;
}

Frame stopReadVoiceFile() {
    return head(VoiceCommand::StopReadVoiceFile);
}

Frame playVoiceRealTime(enums::RealTimeControl control, int index, const Bytes& data) {
    Frame frame = head(VoiceCommand::PlayVoiceRealTime);
    frame[kControlOffset] = lowByte(valueOf(control));
    frame[kStreamIndexOffset] = byteField(index, "stream index");
    putData(frame, kStreamDataOffset, data, kStreamChunkBytes, kCodec);
    return frame;
}

RealTimeAnswer voiceRealTimeData(const Bytes& answer) {
    return mediaFields::realTimeData(answer, voiceStatusText);
}

Frame playVoice(enums::VoicePlayControl control, int value) {
    Frame frame = head(VoiceCommand::PlayVoice);
    frame[kPlayControlOffset] = lowByte(valueOf(control));
    // Volume has the narrower range of 0 to 100 and is tested before the general byte conversion,
    // which serves both meanings of value.
    if (control == enums::VoicePlayControl::Volume)
        mediaFields::checked(value, 0, kMaxVolume, kCodec, "volume");
    frame[kPlayValueOffset] = byteField(value, "clip number");
    return frame;
}

Frame voiceSpaceManagement(enums::VoiceSpaceAction action, int target) {
    Frame frame = head(VoiceCommand::VoiceSpaceManagement);
    frame[kActionOffset] = lowByte(valueOf(action));
    const bool byNumber = action == enums::VoiceSpaceAction::DeleteVoiceByNumber;
    const bool byKey = action == enums::VoiceSpaceAction::DeleteKeyMapping;
    // Exactly one field can carry the target, and the other gets its "none" value. Deleting clip 7
    // sends 7 at byte 3 and 0xFFFF as key code; deleting a key mapping sends 255 at byte 3 and the
    // key code at bytes 4 and 5. Other actions send both "none" values and never look at target.
    frame[kSpaceClipOffset] = byNumber ? byteField(target, "clip number") : kNoClip;
    put(frame, kSpaceKeyOffset, wordField(byKey ? target : kNoKeyCode, "key code"));
    return frame;
}

Frame writeKeyVoice(int keyCode, int volume, int number) {
    Frame frame = head(VoiceCommand::WriteKeyVoice);
    // The key code takes bytes 2 and 3, followed by one byte each for volume and clip.
    put(frame, kKeyCodeOffset, wordField(keyCode, "key code"));
    frame[kKeyVolumeOffset] =
        lowByte(mediaFields::checked(volume, 0, kMaxVolume, kCodec, "volume"));
    frame[kKeyClipOffset] = byteField(number, "clip number");
    return frame;
}

Frame readKeyVoice(int keyCode) {
    Frame frame = head(VoiceCommand::ReadKeyVoice);
    put(frame, kKeyCodeOffset, wordField(keyCode, "key code"));
    return frame;
}

KeyVoiceAnswer keyVoiceData(const Bytes& answer) {
    requireLength(answer, kKeyAnswerEnd);
    auto result = withStatus<KeyVoiceAnswer>(answer);
    // In this answer the key code is 32 bits wide at bytes 3 to 6 and no volume is read, unlike
    // the by-position answer, so the two readers cannot stand in for each other.
    result.keyCode = le32At(answer, kReadKeyCodeOffset);
    result.voiceNumber = answer[kReadKeyClipOffset];
    return result;
}

Frame readKeyVoiceByPosition(int index) {
    Frame frame = head(VoiceCommand::ReadKeyVoiceByPosition);
    // This index selects a mapping by its place in the keyboard's list; it is not a key code,
    // though it occupies the same two bytes as one in readKeyVoice.
    put(frame, kPositionIndexOffset, wordField(index, "mapping index"));
    return frame;
}

KeyVoiceMapping keyVoiceMappingData(const Bytes& answer) {
    requireLength(answer, kKeyAnswerEnd);
    auto mapping = withStatus<KeyVoiceMapping>(answer);
    // Here the key code is 16 bits at bytes 4 and 5, with the volume after it. The clip is at byte
    // 7 in both mapping answers, hence the shared minimum of 8 bytes.
    mapping.keyCode = le16At(answer, kByPositionKeyOffset);
    mapping.volume = answer[kByPositionVolumeOffset];
    mapping.voiceNumber = answer[kByPositionClipOffset];
    return mapping;
}

StatusAnswer voiceStatusData(const Bytes& answer) {
    return withStatus(answer);
}

} // namespace vantrel::voiceProtocol
