#pragma once

#include "sim/model.h"

#include <cstdint>

namespace vantrel::sim {

// What the keyboard's firmware holds and every command part may read or change. Command parts
// keep their own tables (key maps, lighting…) in the part; what several parts share lives here.
struct KeyboardState {
    explicit KeyboardState(const Model& m)
        : model(m), descriptor(m.descriptor), runMode(m.identity.runMode) {}

    // The model as served (a command line may have changed its protocol version).
    Model model;
    // The descriptor shown on the bus; changes for example in boot loader or gamepad mode.
    Descriptor descriptor;
    std::uint8_t runMode = kRunModeApplication;
    // The stored profile in use, 0..3.
    int profileSlot = 0;
    bool pluggedIn = true;
};

} // namespace vantrel::sim
