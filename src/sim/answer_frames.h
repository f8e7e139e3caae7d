#pragma once

// Small helpers for shaping the keyboard's answers.

#include "protocol/frame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantrel::sim {

// The first `count` bytes of the request (class, sub-command, selector…), zeros after: what the
// keyboard echoes before the values of an answer.
Frame echoHeader(const Frame& request, std::size_t count);
// A frame shaped by one of the program's request builders (the write request of a setting has
// the layout of its read answer), with bytes 0-1 taken from the request it answers.
Frame answerTo(const Frame& request, Frame shaped);
// The request's class and sub-command with `status` in byte 2: the answer of the media commands
// (voice, haptics) that carry nothing else.
Frame statusAnswer(const Frame& request, int status);
// Little-endian 32-bit value at `offset`, read from a request or written to an answer.
std::uint32_t le32At(const Frame& frame, std::size_t offset);
void putLe32(Frame& frame, std::size_t offset, std::uint32_t value);
// Little-endian 16-bit words from `offset` on.
void putWord(Frame& frame, std::size_t offset, std::uint16_t value);
void putWords(Frame& frame, std::size_t offset, const std::vector<std::uint16_t>& values);

} // namespace vantrel::sim
