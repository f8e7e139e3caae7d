#pragma once

// Messages of the Touch command class (15): haptic motor parameters, waveform upload, real-time
// streaming and play functions.

#include "protocol/frame.h"
#include "protocol/touch_records.h"
#include "protocol/voice_protocol.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vantrel::touchProtocol {

inline constexpr std::size_t kUploadChunkBytes = 56; // sendHapticData pieces the program sends
inline constexpr std::size_t kDataBytes = 60;        // most data bytes a request holds
inline constexpr std::size_t kMaxPositions = 16;
inline constexpr int kMaxWaveformBytes = 0xFFFF; // sizes and offsets are 16 bits
inline constexpr int kUnusedPosition = 0xFFFF;   // row and column of an empty position entry

// Haptic play codes with fields.
inline constexpr int kPlayTimed = 2;     // time, loop count
inline constexpr int kPlayWave = 4;      // wave, gain, time, loop count
inline constexpr int kPlayPattern20 = 5; // 20 data bytes
inline constexpr int kPlayPattern40 = 6; // 40 data bytes

// The text of a haptic answer's status; unknown values read "未知状态 (0x7f)".
std::string hapticStatusText(int status);

Frame getHapticParams();
HapticParams hapticParamsData(const Bytes& answer);

Frame getHapticListAndPosition();
// Positions from byte 2 as far as the answer holds them (at most 16), up to the first unused
// entry (row and column 0xFFFF).
HapticPositions hapticPositionsData(const Bytes& answer);

Frame startHapticUpdate(int size);
// At most 60 data bytes at a 16-bit offset.
Frame sendHapticData(int offset, const Bytes& data);
// Every sendHapticData of a waveform, in order: 56 bytes at a time from offset 0. Throws Error for
// a waveform longer than 65535 bytes.
std::vector<voiceProtocol::FilePiece> sendHapticDataPieces(const Bytes& waveform);
Frame stopHapticUpdate(int size);
HapticSizeAnswer hapticSizeData(const Bytes& answer);
HapticDataAnswer hapticDataData(const Bytes& answer);

// `control`: Stop, Start or TransmitDirect (data); at most 60 bytes (none sends 60 zero bytes).
Frame hapticRealTime(enums::RealTimeControl control, int index, const Bytes& data = {});
RealTimeAnswer hapticRealTimeData(const Bytes& answer);

Frame hapticFunction(const HapticFunction& function);
StatusAnswer hapticStatusData(const Bytes& answer);

} // namespace vantrel::touchProtocol
