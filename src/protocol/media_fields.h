#pragma once

// Field helpers shared by the display, voice and haptic codecs.

#include "protocol/error.h"
#include "protocol/frame.h"
#include "protocol/voice_records.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace vantrel::mediaFields {

// `value` when it lies within [low, high]; otherwise throws Error naming the field.
inline long long checked(long long value, long long low, long long high, const char* codec,
                         const char* what) {
    if (value < low || value > high)
        throw Error(std::string(codec) + ": " + what + " " + std::to_string(value) +
                    " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return value;
}

template <std::size_t N>
void put(Frame& frame, std::size_t offset, const std::array<std::uint8_t, N>& bytes) {
    std::copy(bytes.begin(), bytes.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Copies at most `limit` bytes of `data` to `offset`; more is an Error.
inline void putData(Frame& frame, std::size_t offset, const Bytes& data, std::size_t limit,
                    const char* codec) {
    if (data.size() > limit)
        throw Error(std::string(codec) + ": at most " + std::to_string(limit) +
                    " data bytes fit, not " + std::to_string(data.size()));
    std::copy(data.begin(), data.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline std::uint16_t le16At(const Bytes& answer, std::size_t offset) {
    return fromLe16(answer[offset], answer[offset + 1]);
}

inline std::uint32_t le32At(const Bytes& answer, std::size_t offset) {
    return fromLe32(answer[offset], answer[offset + 1], answer[offset + 2], answer[offset + 3]);
}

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

} // namespace vantrel::mediaFields
