#pragma once

// The keyboard's macro slots and action budget, asked for when its protocol version offers the
// query and the defaults (16 slots, 960 actions) otherwise.

#include "device/device_sdk.h"

#include <QCoro/QCoroTask>

namespace vantrel {

QCoro::Task<MacroSpaceInfo> readMacroSpace(DeviceSdk& sdk);

} // namespace vantrel
