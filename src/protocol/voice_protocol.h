#pragma once

// Messages of the Voice command class (14): voice parameters, clip upload and read-back,
// real-time streaming, playback, space management and key mappings.

#include "protocol/enums.h"
#include "protocol/frame.h"
#include "protocol/key_records.h"
#include "protocol/voice_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::voiceProtocol {

inline constexpr std::size_t kWavHeaderBytes = 44;
inline constexpr std::size_t kUploadChunkBytes = 58; // SendVoiceFile
inline constexpr std::size_t kReadChunkBytes = 56;   // ReadVoiceFile
inline constexpr std::size_t kStreamChunkBytes = 60; // PlayVoiceRealTime
inline constexpr std::size_t kFileNameBytes = 36;
inline constexpr int kNoClip = 255;       // clip byte of space actions that name no clip
inline constexpr int kNoKeyCode = 0xFFFF; // key code of space actions that name no key
inline constexpr int kMaxVolume = 100;
// Most key mappings a keyboard can hold: a mapping belongs to a key code, and a keyboard sends
// only the codes its key maps hold (6 rows × 21 columns × 4 layers × 2 systems).
inline constexpr int kMaxKeyVoiceMappings =
    kKeyGridRows * kKeyGridColumns * kKeyLayerCount * kKeySystemCount;

// How many mappings to read for these voice parameters: `currentKeyVoiceCount`. A count above
// kMaxKeyVoiceMappings, or above `maxKeyCount` when the keyboard states one, makes no sense and
// throws Error (BadAnswer) naming both.
int keyVoiceMappingCount(const VoiceParams& params);

// The text of a voice answer's status; unknown values read "未知状态 (0x7f)".
std::string voiceStatusText(int status);
// "未知状态 (0x" + two lower-case hex digits + ")".
std::string unknownStatusText(int status);

Frame getVoiceParams();
VoiceParams voiceParamsData(const Bytes& answer);

Frame getTrumpetListAndPosition();
TrumpetPositions trumpetPositionsData(const Bytes& answer);

// `header` is the clip file's first 44 bytes (fewer are zero-filled).
Frame startVoiceUpdate(int number, std::uint32_t size, const Bytes& header);
// At most 58 data bytes.
Frame sendVoiceFile(std::uint32_t offset, const Bytes& data);

// One piece of an upload: its request and where in the file it ends.
struct FilePiece {
    Frame frame;
    std::uint32_t end = 0;
};
// Every SendVoiceFile of a clip file, in order: 58 bytes at a time from offset 44 (the header
// travels with the start).
std::vector<FilePiece> sendVoiceFilePieces(const Bytes& file);
VoiceFileAnswer voiceFileData(const Bytes& answer);
// The name is UTF-8, cut to 36 bytes at a character boundary and zero-filled.
Frame stopVoiceUpdate(int number, std::uint32_t size, const std::string& fileName);
Frame readVoiceInfo(int number);
Frame startReadVoiceFile(int number);
// Answers of StartVoiceUpdate, StopVoiceUpdate, ReadVoiceInfo and StartReadVoiceFile. The name
// loses its trailing zero bytes; 36 bytes of 255 (an erased entry) read as no name.
VoiceClipAnswer voiceClipData(const Bytes& answer);

Frame readVoiceFile(std::uint32_t offset);
VoiceReadAnswer voiceReadData(const Bytes& answer);
Frame stopReadVoiceFile();

// At most 60 audio bytes (none sends 60 zero bytes).
Frame playVoiceRealTime(enums::RealTimeControl control, int index, const Bytes& data = {});
RealTimeAnswer voiceRealTimeData(const Bytes& answer);

// `value` is the volume for `Volume`, else the clip.
Frame playVoice(enums::VoicePlayControl control, int value);
// `target` is the clip for `DeleteVoiceByNumber` and the key code for `DeleteKeyMapping`, and is
// ignored for the other actions.
Frame voiceSpaceManagement(enums::VoiceSpaceAction action, int target = 0);
Frame writeKeyVoice(int keyCode, int volume, int number);
Frame readKeyVoice(int keyCode);
KeyVoiceAnswer keyVoiceData(const Bytes& answer);
Frame readKeyVoiceByPosition(int index);
KeyVoiceMapping keyVoiceMappingData(const Bytes& answer);

// Answers that carry nothing but the status (StopReadVoiceFile, PlayVoice, VoiceSpaceManagement,
// WriteKeyVoice).
StatusAnswer voiceStatusData(const Bytes& answer);

// Bytes of a file name as sent: UTF-8 cut to at most 36 bytes without splitting a character.
Bytes fileNameBytes(const std::string& fileName);
// A name field as received (see voiceClipData).
std::string fileNameOf(const Bytes& field);

} // namespace vantrel::voiceProtocol
