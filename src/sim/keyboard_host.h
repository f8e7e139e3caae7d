#pragma once

#include "protocol/frame.h"

#include <cstdint>
#include <functional>

namespace vantrel::sim {

// The transport that carries a virtual keyboard to the program (the in-process backend, the
// socket server). The keyboard sees time and the bus only through this.
class KeyboardHost {
public:
    virtual ~KeyboardHost() = default;

    virtual std::int64_t nowMs() const = 0;
    // One input report to the program after `delayMs`; never delivered inline, so an answer
    // always arrives after the write that caused it has returned.
    virtual void deliver(std::uint8_t reportId, Bytes data, std::int64_t delayMs) = 0;
    // The keyboard leaves the bus; reports still on their way are lost.
    virtual void unplug() = 0;
    // The keyboard comes back as a new device object; its descriptor may have changed (boot
    // loader, gamepad mode).
    virtual void plugIn() = 0;
    // Keyboard-side timers (battery drain, calibration motion…).
    virtual void schedule(std::int64_t delayMs, std::function<void()> fn) = 0;
};

} // namespace vantrel::sim
