#pragma once

#include "protocol/frame.h"

#include <QString>

namespace vantrel {

// Event names pages subscribe to on the facade.
namespace SdkEvent {
inline constexpr const char* USBCHANGE = "usbChange";
inline constexpr const char* SWITCHCONFIG = "switchConfig";
inline constexpr const char* CUSTOMCOMMAND = "customCommand";
inline constexpr const char* LIGHTINGBASE = "lightingBase";
inline constexpr const char* LIGHTINGPALETTE = "lightingPalette";
inline constexpr const char* LIGHTINGCUSTOM = "lightingCustom";
inline constexpr const char* VOICEFLOW = "voiceFlow";
inline constexpr const char* TOUCHFLOW = "touchFlow";
inline constexpr const char* DEVICESTATUS = "deviceStatus";
inline constexpr const char* DEVICEINFO = "deviceInfo";
} // namespace SdkEvent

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

} // namespace vantrel
