#pragma once

#include <cstdint>

namespace vantrel {

// How a wireless keyboard is connected and how its battery stands.
struct ThreeModeInfo {
    int mode = 0;    // `ConnectionMode`: 0 USB, 1 2.4 GHz, 2-4 Bluetooth host 1-3
    int charge = 0;  // `ChargeState`: 0 not charging, 1 charging
    int battery = 0; // percent

    bool operator==(const ThreeModeInfo&) const = default;
};

// The two sleep timers of a wireless keyboard, in minutes.
struct ThreeModeSleepTime {
    std::uint32_t shallowSleepTime = 0;
    std::uint32_t deepSleepTime = 0;

    bool operator==(const ThreeModeSleepTime&) const = default;
};

} // namespace vantrel
