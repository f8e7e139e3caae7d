#pragma once

#include "protocol/frame.h"

#include <vector>

namespace vantrel::sim {

class KeyboardContext;

// The keyboard's handling of one command class (byte 0 of a frame).
class CommandPart {
public:
    virtual ~CommandPart() = default;
    virtual int commandClass() const = 0;
    // The answers to one request, in order (usually exactly one; none for a request the keyboard
    // does not answer).
    virtual std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) = 0;
};

// What the keyboard answers to a request it does not know: bytes 0-1 echoed, zeros after.
Frame echoFrame(const Frame& request);

} // namespace vantrel::sim
