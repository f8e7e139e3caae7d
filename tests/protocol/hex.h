#pragma once

// Hex text for test tables: frames are written as "03 01 02 05" rather than byte lists.

#include "protocol/frame.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// Parses pairs of hex digits; blanks between them are ignored ("02 05 01", "020501").
inline Bytes hex(std::string_view text) {
    Bytes bytes;
    int high = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument("not a hex digit in: " + std::string(text));
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits in: " + std::string(text));
    return bytes;
}

// A whole 64-byte frame: the given bytes followed by zeros.
inline Bytes hexFrame(std::string_view text) {
    Bytes bytes = hex(text);
    if (bytes.size() > kFrameSize)
        throw std::invalid_argument("more than a frame: " + std::string(text));
    bytes.resize(kFrameSize, 0);
    return bytes;
}

// `pair` written `times` times, each followed by a blank ("AA " × 3 = "AA AA AA ").
inline std::string repeated(const std::string& pair, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += pair + " ";
    return text;
}

// Upper-case pairs separated by single blanks: "02 05 01".
inline std::string toHex(const Bytes& bytes) {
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

} // namespace vantrel
