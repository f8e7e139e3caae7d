/*
 * Builds answers from the request's leading bytes and packs numbers into them low byte first. A
 * new answer starts as zeros, so bytes that nobody writes stay zero. Offsets come from the caller,
 * who must leave room for the whole number.
 */
#include "sim/answer_frames.h"

#include <algorithm>

namespace vantrel::sim {

namespace {
constexpr std::size_t kClassAndCommandBytes = 2;
constexpr std::size_t kWordBytes = 2;
constexpr std::size_t kStatusOffset = 2;
} // namespace

Frame echoHeader(const Frame& request, std::size_t count) {
    Frame answer{};
    std::copy_n(request.begin(), std::min(count, request.size()), answer.begin());
    return answer;
}

Frame answerTo(const Frame& request, Frame shaped) {
    std::copy_n(request.begin(), kClassAndCommandBytes, shaped.begin());
    return shaped;
}

Frame statusAnswer(const Frame& request, int status) {
    Frame answer = echoHeader(request, kClassAndCommandBytes);
    answer[kStatusOffset] = lowByte(status);
    return answer;
}

// Bytes 78 56 34 12 read as 0x12345678; `at` throws when the four bytes run past the frame.
std::uint32_t le32At(const Frame& frame, std::size_t offset) {
    return fromLe32(frame.at(offset), frame.at(offset + 1), frame.at(offset + 2),
                    frame.at(offset + 3));
}

void putLe32(Frame& frame, std::size_t offset, std::uint32_t value) {
    const auto bytes = toLe32(value);
    std::copy(bytes.begin(), bytes.end(), frame.begin() + static_cast<std::ptrdiff_t>(offset));
}

void putWord(Frame& frame, std::size_t offset, std::uint16_t value) {
    const auto bytes = toLe16(value);
    frame.at(offset) = bytes[0];
    frame.at(offset + 1) = bytes[1];
}

// Word i goes to offset + 2 * i: three words from offset 4 fill bytes 4 to 9.
void putWords(Frame& frame, std::size_t offset, const std::vector<std::uint16_t>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        putWord(frame, offset + i * kWordBytes, values[i]);
}

} // namespace vantrel::sim
