#pragma once

// The lighting editor's working copy of an area's base record (`light`), and the states the
// upper and lower switches of a double-lit main area give.

#include "protocol/enums.h"
#include "protocol/lighting_records.h"

namespace vantrel {

struct LightWorkingCopy {
    bool open = false; // true only when the keyboard reported Open
    int mode = 0;      // effect index
    int luminance = 50;
    int speed = 1;
    bool direction = false; // true: Forward
    int selectStaticColor = 0;

    bool operator==(const LightWorkingCopy&) const = default;
};

// The state written for the upper and lower lights: Open for both, OpenUp or OpenDown for one,
// Close for none.
inline enums::LightingSwitch doubleLightingState(bool upOpen, bool downOpen) {
    using enums::LightingSwitch;
    if (upOpen && downOpen)
        return LightingSwitch::Open;
    if (upOpen)
        return LightingSwitch::OpenUp;
    if (downOpen)
        return LightingSwitch::OpenDown;
    return LightingSwitch::Close;
}

} // namespace vantrel
