#pragma once

#include "device/device_monitor.h"
#include "device/event_channel.h"
#include "device/hid_service.h"
#include "protocol/lighting_records.h"

#include <QString>

#include <vector>

namespace vantrel {

// Lamp kinds: whether the main lighting area has separate upper and lower lights.
namespace Lamp {
inline constexpr const char* SingleLighting = "SingleLighting";
inline constexpr const char* DoubleLighting = "DoubleLighting";
} // namespace Lamp

// "switchConfig": a profile became current (also the answer to reading the current profile).
struct SwitchConfigEvent {
    QString key; // ConfigSlot member name, empty for an unknown slot
    int value = 0;
};

// "customCommand": the keyboard switched its mode on its own.
struct CustomCommandEvent {
    int mode = 0;
};

// The events features and pages subscribe to on the facade, each with its payload.
struct DeviceEvents {
    // A device was plugged in or out (with the outcome of reopening the selected keyboard).
    EventChannel<UsbChangeEvent> usbChange{"usbChange"};
    EventChannel<SwitchConfigEvent> switchConfig{"switchConfig"};
    EventChannel<CustomCommandEvent> customCommand{"customCommand"};
    // Lighting the keyboard changed on its own: main settings, palette, custom LED colours.
    EventChannel<LightingBase> lightingBase{"lightingBase"};
    EventChannel<LightingPalette> lightingPalette{"lightingPalette"};
    EventChannel<std::vector<LedColor>> lightingCustom{"lightingCustom"};
    // The keyboard's buffer of a streamed voice clip or haptic pattern is almost empty (always
    // true: the report itself is the news).
    EventChannel<bool> voiceFlow{"voiceFlow"};
    EventChannel<bool> touchFlow{"touchFlow"};
    // The device link's selection state and device list, as the HID service reports them.
    EventChannel<DeviceStatusEvent> deviceStatus{"deviceStatus"};
    EventChannel<DeviceInfoEvent> deviceInfo{"deviceInfo"};
};

} // namespace vantrel
