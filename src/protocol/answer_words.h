#pragma once

// Little-endian values read out of an answer; the caller has checked the answer's length.

#include "protocol/frame.h"

#include <cstddef>
#include <cstdint>

namespace vantrel {

inline std::uint16_t le16At(const Bytes& answer, std::size_t offset) {
    return fromLe16(answer[offset], answer[offset + 1]);
}

inline std::uint32_t le32At(const Bytes& answer, std::size_t offset) {
    return fromLe32(answer[offset], answer[offset + 1], answer[offset + 2], answer[offset + 3]);
}

} // namespace vantrel
