/*
 * Packs integers into the zero-filled 64-byte frames that message builders send, and turns
 * little-endian bytes back into numbers. Decoders are expected to call requireLength before they
 * index an answer, since the word helpers take bytes that were already picked out.
 */
#include "protocol/frame.h"

#include "protocol/error.h"

namespace vantrel {

Frame buildFrame(const std::vector<long long>& values) {
    Frame frame{};
    const std::size_t count = values.size() < kFrameSize ? values.size() : kFrameSize;
    for (std::size_t i = 0; i < count; ++i)
        frame[i] = lowByte(values[i]);
    return frame;
}

// The explicit vector selects the other overload; passing the list on as it is would call this one
// again without end.
Frame buildFrame(std::initializer_list<long long> values) {
    return buildFrame(std::vector<long long>(values));
}

std::array<std::uint8_t, 2> toLe16(std::uint16_t value) {
    return {lowByte(value), highByte(value)};
}

std::vector<std::uint16_t> le16Words(const Bytes& bytes) {
    std::vector<std::uint16_t> words;
    words.reserve(bytes.size() / 2);
    // Testing i + 1 keeps the pair inside the list: 5 bytes give 2 words.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        words.push_back(fromLe16(bytes[i], bytes[i + 1]));
    return words;
}

std::array<std::uint8_t, 4> toLe32(std::uint32_t value) {
    return {lowByte(value), lowByte(value >> 8), lowByte(value >> 16), lowByte(value >> 24)};
}

std::uint32_t fromLe32(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    // Widened before shifting, because b3 << 24 on a plain int would reach the sign bit from 0x80
    // up.
    return static_cast<std::uint32_t>(b0) | (static_cast<std::uint32_t>(b1) << 8) |
           (static_cast<std::uint32_t>(b2) << 16) | (static_cast<std::uint32_t>(b3) << 24);
}

Bytes toBytes(const Frame& frame) {
    return Bytes(frame.begin(), frame.end());
}

void requireLength(const Bytes& answer, std::size_t needed) {
    if (answer.size() < needed)
        throw Error(ErrorKind::BadAnswer, std::string(failure::kShortAnswer) + ": " +
                                              std::to_string(answer.size()) + " < " +
                                              std::to_string(needed));
}

} // namespace vantrel
