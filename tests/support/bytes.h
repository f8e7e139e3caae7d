#pragma once

// Byte literals for tests. Hex text ("02 05 01" or "020501") or value lists become:
//   bytesOf  — exactly those bytes,
//   reportOf — a 64-byte report as the keyboard sends it (the bytes, then zeros),
//   frameOf  — a 64-byte request frame (the bytes, then zeros),
// and hexOf prints bytes back as "02 05 01". Free of Qt: the protocol tests use it too.

#include "protocol/frame.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel::test {

// Pairs of hex digits; blanks between them are ignored.
inline Bytes bytesOf(std::string_view hex) {
    Bytes bytes;
    int high = -1;
    for (char c : hex) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isspace(u))
            continue;
        if (!std::isxdigit(u))
            throw std::invalid_argument("not a hex digit in: " + std::string(hex));
        const int digit = std::isdigit(u) ? c - '0' : std::tolower(u) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits in: " + std::string(hex));
    return bytes;
}

// `bytes` followed by zeros up to a whole frame.
inline Bytes padded(Bytes bytes) {
    if (bytes.size() > kFrameSize)
        throw std::invalid_argument("more than a frame: " + std::to_string(bytes.size()) +
                                    " bytes");
    bytes.resize(kFrameSize, 0);
    return bytes;
}

inline Bytes reportOf(std::string_view hex) {
    return padded(bytesOf(hex));
}

// Each value's low 8 bits.
inline Bytes reportOf(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return padded(std::move(bytes));
}

inline Frame frameOf(std::string_view hex) {
    const Bytes bytes = reportOf(hex);
    Frame frame{};
    std::copy(bytes.begin(), bytes.end(), frame.begin());
    return frame;
}

inline Frame frameOf(std::initializer_list<long long> values) {
    return buildFrame(values);
}

// Upper-case pairs separated by single blanks: "02 05 01".
inline std::string hexOf(const Bytes& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", b);
        if (!text.empty())
            text += ' ';
        text += pair;
    }
    return text;
}

// `pair` written `times` times, each followed by a blank ("AA " × 3 = "AA AA AA ").
inline std::string repeated(const std::string& pair, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += pair + " ";
    return text;
}

} // namespace vantrel::test
