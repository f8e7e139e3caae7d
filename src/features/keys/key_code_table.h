#pragma once

// The compiled catalogue of named key codes.

#include "features/keys/key_code.h"

#include <span>

namespace vantrel::keys {

inline constexpr std::size_t kNamedKeyCodeCount = 286;

// Every named code, one entry each, in ascending code order.
std::span<const KeyCodeEntry> keyCodeTable();

} // namespace vantrel::keys
