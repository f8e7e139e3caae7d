#pragma once

// Whether the keyboard came back after a gamepad mode change: among the HID devices the program
// can reach (one per vendor and product id pair), the first is one of the keyboard's own ids.

#include "device/hid_service.h"

#include <vector>

namespace vantrel {

bool isGamepadKeyboardPresent(const std::vector<DeviceRecord>& devices);

} // namespace vantrel
