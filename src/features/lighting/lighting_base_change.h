#pragma once

// The fields one write of an area's base record changes; the others stay as the keyboard has
// them.

#include "protocol/lighting_records.h"

#include <optional>

namespace vantrel {

struct LightingBaseChange {
    std::optional<enums::LightingSwitch> open;
    std::optional<int> mode;
    std::optional<int> luminance;
    std::optional<int> speed;
    std::optional<enums::LightingDirection> direction;
    std::optional<int> selectStaticColor;

    bool any() const {
        return open || mode || luminance || speed || direction || selectStaticColor;
    }
    void applyTo(LightingBase& base) const {
        base.open = open.value_or(base.open);
        base.mode = mode.value_or(base.mode);
        base.luminance = luminance.value_or(base.luminance);
        base.speed = speed.value_or(base.speed);
        if (direction)
            base.direction = direction;
        base.selectStaticColor = selectStaticColor.value_or(base.selectStaticColor);
    }
};

} // namespace vantrel
