#pragma once

// The interface's own publish/subscribe channel, separate from the device link's events.

#include "device/event_bus.h"

namespace vantrel {

namespace appevent {
// Payload: the menu key (QString).
inline constexpr auto kMenuClick = "menu-click";
// Payload: the upgrade-in-progress flag (bool).
inline constexpr auto kDisconnect = "disconnect";
inline constexpr auto kNavigateToDevice = "navigateToDevice";
inline constexpr auto kKeyClick = "key-click";
inline constexpr auto kHighLevelKeyChange = "highLevelKey-change";
inline constexpr auto kIsCalibration = "isCalibration";
inline constexpr auto kIsCalibrationing = "isCalibrationing";
inline constexpr auto kIsRecording = "isRecording";
} // namespace appevent

// Events by name, handlers in subscription order.
class AppEvents final : public EventBus {};

} // namespace vantrel
