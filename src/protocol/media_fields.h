#pragma once

// Field helpers shared by the display, voice and haptic codecs.

#include "protocol/answer_words.h"
#include "protocol/error.h"
#include "protocol/frame.h"
#include "protocol/voice_records.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace vantrel::mediaFields {

// `value` when it lies within [low, high]; otherwise throws Error naming the field.
inline long long checked(long long value, long long low, long long high, const char* codec,
                         const char* what) {
    if (value < low || value > high)
        throw Error(ErrorKind::BadInput, std::string(codec) + ": " + what + " " +
                                             std::to_string(value) + " is outside " +
                                             std::to_string(low) + ".." + std::to_string(high));
    return value;
}

// A one-byte field of a request, refused unless it lies within 0..255.
inline std::uint8_t byteField(int value, const char* codec, const char* what) {
    return lowByte(checked(value, 0, 0xFF, codec, what));
}

// A 16-bit little-endian field of a request, refused unless it lies within 0..65535.
inline std::array<std::uint8_t, 2> wordField(int value, const char* codec, const char* what) {
    return toLe16(static_cast<std::uint16_t>(checked(value, 0, 0xFFFF, codec, what)));
}

template <std::size_t N>
void put(Frame& frame, std::size_t offset, const std::array<std::uint8_t, N>& bytes) {
    std::copy(bytes.begin(), bytes.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Copies at most `limit` bytes of `data` to `offset`; more is an Error.
inline void putData(Frame& frame, std::size_t offset, const Bytes& data, std::size_t limit,
                    const char* codec) {
    if (data.size() > limit)
        throw Error(ErrorKind::BadInput, std::string(codec) + ": at most " + std::to_string(limit) +
                                             " data bytes fit, not " + std::to_string(data.size()));
    std::copy(data.begin(), data.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

using vantrel::le16At;
using vantrel::le32At;

// An answer record whose status is byte 2 of `answer`, with the text `statusText` gives it.
template <typename Answer, typename TextOf>
Answer withStatus(const Bytes& answer, TextOf statusText) {
    constexpr std::size_t kStatusOffset = 2;
    requireLength(answer, kStatusOffset + 1);
    Answer result;
    result.status = answer[kStatusOffset];
    result.statusText = statusText(result.status);
    return result;
}

// The answer to a real-time stream piece: status, then the stream index it acknowledges.
template <typename TextOf> RealTimeAnswer realTimeData(const Bytes& answer, TextOf statusText) {
    constexpr std::size_t kIndexOffset = 3;
    requireLength(answer, kIndexOffset + 1);
    auto result = withStatus<RealTimeAnswer>(answer, statusText);
    result.index = answer[kIndexOffset];
    return result;
}

// The requests that upload `file` from byte `first` on, `chunk` bytes each: `send(offset, data)`
// builds one; each piece also notes where in the file it ends, for progress.
template <typename Piece, typename Send>
std::vector<Piece> filePieces(const Bytes& file, std::size_t first, std::size_t chunk, Send send) {
    std::vector<Piece> pieces;
    for (std::size_t offset = first; offset < file.size(); offset += chunk) {
        const std::size_t end = std::min(file.size(), offset + chunk);
        const Bytes data(file.begin() + static_cast<std::ptrdiff_t>(offset),
                         file.begin() + static_cast<std::ptrdiff_t>(end));
        pieces.push_back({send(offset, data), static_cast<std::uint32_t>(end)});
    }
    return pieces;
}

} // namespace vantrel::mediaFields
