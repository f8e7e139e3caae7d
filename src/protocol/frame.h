#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vantrel {

inline constexpr std::size_t kFrameSize = 64;

// One 64-byte report of the vendor interface (report id 0 is not part of it).
using Frame = std::array<std::uint8_t, kFrameSize>;
// Bytes of an answer or any other report, as received.
using Bytes = std::vector<std::uint8_t>;

// Copies the values from offset 0 into a zero-filled frame, keeping the low 8 bits of each.
// Values past offset 63 are dropped.
Frame buildFrame(const std::vector<long long>& values);
Frame buildFrame(std::initializer_list<long long> values);

constexpr std::uint8_t lowByte(long long value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
constexpr std::uint8_t highByte(long long value) {
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::array<std::uint8_t, 2> toLe16(std::uint16_t value);
constexpr std::uint16_t fromLe16(std::uint8_t low, std::uint8_t high) {
    return static_cast<std::uint16_t>(high * 256 + low);
}
// 16-bit words of an even-length byte list: byte 2k low, byte 2k+1 high. A trailing odd byte
// is ignored.
std::vector<std::uint16_t> le16Words(const Bytes& bytes);
std::array<std::uint8_t, 4> toLe32(std::uint32_t value);
std::uint32_t fromLe32(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

Bytes toBytes(const Frame& frame);
// Throws Error when an answer holds fewer than `needed` bytes, so decoders never read past it.
void requireLength(const Bytes& answer, std::size_t needed);

} // namespace vantrel
