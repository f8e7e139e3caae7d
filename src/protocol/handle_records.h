#pragma once

#include <cstdint>

namespace vantrel {

// Gamepad styles the keyboard can present itself as.
inline constexpr int kHandleStyleXbox = 1;
inline constexpr int kHandleStyleClassic = 2;

// What the keyboard reports about its gamepad mode.
struct HandleState {
    bool xboxSupported = false;
    bool normalSupported = false; // the classic style
    bool handleEnabled = false;   // gamepad mode is on
    int mode = 0;                 // current style: 1 "Xbox", 2 classic (0 before any was chosen)
    std::uint16_t xVid = 0;       // USB ids presented in "Xbox" style
    std::uint16_t xPid = 0;
    std::uint16_t nVid = 0; // USB ids presented in classic style
    std::uint16_t nPid = 0;

    // The style the gamepad page shows: the current one, or "Xbox" before any was chosen.
    int handleMode() const { return mode == 0 ? kHandleStyleXbox : mode; }
    bool operator==(const HandleState&) const = default;
};

} // namespace vantrel
