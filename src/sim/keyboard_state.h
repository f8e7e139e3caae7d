#pragma once

#include "sim/model.h"
#include "sim/profile_store.h" // kProfileCount, key maps and travel per profile
#include "sim/sensor_board.h"

#include <cstdint>
#include <functional>
#include <map>

namespace vantrel::sim {

// What the keyboard's firmware holds and every command part may read or change. Command parts
// keep their own tables (key maps, lighting…) in the part; what several parts share lives here.
struct KeyboardState {
    explicit KeyboardState(const Model& m)
        : model(m), descriptor(m.descriptor), runMode(m.identity.runMode), profiles(m),
          sensors(m) {}

    // The model as served (a command line may have changed its protocol version).
    Model model;
    // The descriptor shown on the bus; changes for example in boot loader or gamepad mode.
    Descriptor descriptor;
    std::uint8_t runMode = kRunModeApplication;
    // The stored profile in use, 0..3.
    int profileSlot = 0;
    // Keys, travel and global settings: the operating system whose key maps are in use
    // (`SystemType`: 0 = WIN, 1 = MAC). Parts that keep tables per profile key them by
    // profileSlot; the Global part changes both.
    int systemType = 0;
    // The stored profiles (key maps of both systems, travel records, names) and the switches
    // under the keys (readings, calibration statuses).
    ProfileStore profiles;
    SensorBoard sensors;
    // Factory reset: parts that keep their own tables register a listener here, keyed by their
    // command class so that a replaced part replaces its listener. The Global part calls every
    // listener with the `RestoreScope` value of the request (0 = All); each listener resets what
    // that scope covers in its own tables.
    using ResetListener = std::function<void(int scope)>;
    std::map<int, ResetListener> resetListeners;
    void factoryReset(int scope) {
        for (auto& [commandClass, listener] : resetListeners)
            listener(scope);
    }
    bool pluggedIn = true;
};

} // namespace vantrel::sim
