#pragma once

// Every enumeration the keyboard protocol shares, as two-way tables that keep the protocol's
// member names.

#include "protocol/enum_table.h"

namespace vantrel::enums {

// Byte 0 of every frame. Class 10 (shell colour, mode-switch notice) is used as a literal.
inline constexpr auto CommandClass = makeEnum("CommandClass", {{"Device", 1},
                                                               {"Global", 2},
                                                               {"LayoutAndKey", 3},
                                                               {"Performance", 4},
                                                               {"Lighting", 5},
                                                               {"HigherKey", 6},
                                                               {"Macro", 7},
                                                               {"FirmwareUpgrade", 8},
                                                               {"Displayer", 12},
                                                               {"ThreeMode", 13},
                                                               {"Voice", 14},
                                                               {"Touch", 15},
                                                               {"Handle", 16}});
inline constexpr int kShellColorClass = 10;

// Sub-commands (byte 1).
inline constexpr auto DeviceCommand =
    makeEnum("DeviceCommand", {{"Protocol", 1}, {"DeviceInfo", 2}, {"DeviceFeature", 3}});

inline constexpr auto GlobalCommand = makeEnum("GlobalCommand", {{"ResetFactory", 1},
                                                                 {"SaveParam", 2},
                                                                 {"ConfigSwitch", 3},
                                                                 {"SystemSetting", 4},
                                                                 {"ReportRateSetting", 5},
                                                                 {"CalibrationSetting", 6},
                                                                 {"AxisLibraryQuery", 7},
                                                                 {"EffectAreaQuery", 8},
                                                                 {"ModifyDefaultAxis", 9},
                                                                 {"DoubleLightingQuery", 10},
                                                                 {"SpecialLightingQuery", 11},
                                                                 {"RtPrecisionQuery", 12},
                                                                 {"SleepTimeQuery", 13},
                                                                 {"MacroSpaceInfoQuery", 14}});

inline constexpr auto KeyCommand = makeEnum("KeyCommand", {{"GetKeyLayout", 1},
                                                           {"SetKeyLayout", 2},
                                                           {"GetKeyCode", 3},
                                                           {"SetKeyCode", 4},
                                                           {"GetKeyLayoutStyle", 5},
                                                           {"GetKeyLayoutDefault", 6}});

inline constexpr auto PerformanceCommand =
    makeEnum("PerformanceCommand", {{"GetPerformance", 1}, {"SetPerformance", 2}, {"AxisData", 3}});
inline constexpr auto AxisDataKind =
    makeEnum("AxisDataKind", {{"ADC", 0}, {"Route", 1}, {"Calibrate", 2}, {"KeyStatus", 3}});

inline constexpr auto ReadWrite = makeEnum("ReadWrite", {{"Read", 1}, {"Write", 2}});
inline constexpr auto LightingCommand =
    makeEnum("LightingCommand", {{"ReadBack", 3}, {"Custom", 4}, {"DirectDrive", 5}});

inline constexpr auto MacroCommand = makeEnum(
    "MacroCommand", {{"GetMacroMode", 1}, {"SetMacroMode", 2}, {"GetMacro", 3}, {"SetMacro", 4}});

inline constexpr auto UpgradeCommand =
    makeEnum("UpgradeCommand", {{"AppToBoot", 1}, {"Flash", 2}, {"ValiDate", 3}, {"BootToApp", 4}});

inline constexpr auto DisplayerCommand = makeEnum(
    "DisplayerCommand",
    {{"Info", 1}, {"ImageResources", 2}, {"UpgradeFlash", 3}, {"GIF", 4}, {"bootAnimation", 5}});

inline constexpr auto ThreeModeCommand =
    makeEnum("ThreeModeCommand", {{"GetBasicInfo", 1}, {"SetSleepTime", 2}, {"GetSleepTime", 3}});

inline constexpr auto VoiceCommand = makeEnum("VoiceCommand", {{"GetVoiceParams", 1},
                                                               {"GetTrumpetListAndPosition", 2},
                                                               {"StartVoiceUpdate", 3},
                                                               {"SendVoiceFile", 4},
                                                               {"StopVoiceUpdate", 5},
                                                               {"ReadVoiceInfo", 6},
                                                               {"StartReadVoiceFile", 7},
                                                               {"ReadVoiceFile", 8},
                                                               {"StopReadVoiceFile", 9},
                                                               {"PlayVoiceRealTime", 10},
                                                               {"PlayVoice", 11},
                                                               {"VoiceSpaceManagement", 12},
                                                               {"WriteKeyVoice", 13},
                                                               {"ReadKeyVoice", 14},
                                                               {"ReadKeyVoiceByPosition", 15}});

inline constexpr auto TouchCommand = makeEnum("TouchCommand", {{"getHapticParams", 1},
                                                               {"getHapticListAndPosition", 2},
                                                               {"startHapticUpdate", 3},
                                                               {"sendHapticData", 4},
                                                               {"stopHapticUpdate", 5},
                                                               {"hapticRealTime", 6},
                                                               {"hapticFunction", 7}});

inline constexpr auto HandleCommand = makeEnum("HandleCommand", {{"Read", 1}, {"Setting", 2}});
inline constexpr auto HandleSwitch = makeEnum("HandleSwitch", {{"Close", 0}, {"Open", 1}});

// Read/write selectors (byte 2 of many requests).
inline constexpr auto ListReadWrite =
    makeEnum("ListReadWrite", {{"ReadList", 0}, {"Read", 1}, {"Write", 2}});

// Global settings.
inline constexpr auto RestoreScope = makeEnum("RestoreScope", {{"All", 0},
                                                               {"Calibration", 1},
                                                               {"Performance", 2},
                                                               {"Lighting", 3},
                                                               {"Layout", 4},
                                                               {"HigherKey", 5},
                                                               {"Macro", 6},
                                                               {"Axis", 7}});
inline constexpr auto SaveScope = makeEnum("SaveScope", {{"All", 0},
                                                         {"Calibration", 1},
                                                         {"Performance", 2},
                                                         {"Lighting", 3},
                                                         {"Layout", 4},
                                                         {"HigherKey", 5},
                                                         {"Macro", 6},
                                                         {"Axis", 7}});
inline constexpr auto SystemType = makeEnum("SystemType", {{"WIN", 0}, {"MAC", 1}});
inline constexpr auto ReportRateCode = makeEnum("ReportRateCode", {{"R8KHz", 0},
                                                                   {"R4KHz", 1},
                                                                   {"R2KHz", 2},
                                                                   {"R1KHz", 3},
                                                                   {"R500Hz", 4},
                                                                   {"R250Hz", 5},
                                                                   {"R125Hz", 6}});
inline constexpr auto ConfigSlot =
    makeEnum("ConfigSlot", {{"Config1", 0}, {"Config2", 1}, {"Config3", 2}, {"Config4", 3}});
// Note: the reverse of HandleSwitch.
inline constexpr auto CalibrationSwitch =
    makeEnum("CalibrationSwitch", {{"Open", 0}, {"Close", 1}});
inline constexpr auto AxisLibraryScope = makeEnum("AxisLibraryScope", {{"All", 0}});

// Lighting.
inline constexpr auto LightingArea = makeEnum("LightingArea", {{"Keyboard", 0},
                                                               {"Decorate1", 1},
                                                               {"Decorate2", 2},
                                                               {"Decorate3", 3},
                                                               {"Decorate4", 4},
                                                               {"Decorate5", 5}});
inline constexpr auto LightingConfig =
    makeEnum("LightingConfig", {{"Base", 0}, {"Palette", 1}, {"ColorCorrection", 2}});
inline constexpr auto LightingSwitch =
    makeEnum("LightingSwitch", {{"Close", 0}, {"OpenDown", 1}, {"OpenUp", 2}, {"Open", 3}});
inline constexpr auto LightingDirection =
    makeEnum("LightingDirection", {{"Forward", 0}, {"Backward", 1}});

// Advanced keys.
inline constexpr auto HigherKeyMode = makeEnum("HigherKeyMode", {{"NONE", 0},
                                                                 {"DKS", 1},
                                                                 {"MPT", 2},
                                                                 {"MT", 3},
                                                                 {"TGL", 4},
                                                                 {"END", 5},
                                                                 {"SOCD", 6},
                                                                 {"RS", 7}});
inline constexpr auto SocdMode =
    makeEnum("SocdMode", {{"Cover", 0}, {"PriorityA", 1}, {"PriorityB", 2}, {"Neutral", 3}});

// Device identity.
inline constexpr auto DeviceCategory =
    makeEnum("DeviceCategory", {{"Keyboard", 1}, {"Mouse", 2}, {"Gamepad", 3}, {"Headset", 4}});
inline constexpr auto DeviceType = makeEnum("DeviceType", {{"MagneticAxisWired", 0},
                                                           {"MagneticAxisTripleMode", 1},
                                                           {"MagneticAxisWiredWithScreen", 2},
                                                           {"MechanicalAxisWired", 3},
                                                           {"MechanicalAxisTripleMode", 4},
                                                           {"MechanicalAxisWiredWithScreen", 5},
                                                           {"OpticalAxisWired", 6},
                                                           {"OpticalAxisTripleMode", 7},
                                                           {"OpticalAxisWiredWithScreen", 8},
                                                           {"InductiveAxisWired", 9},
                                                           {"InductiveAxisTripleMode", 10},
                                                           {"InductiveAxisWiredWithScreen", 11},
                                                           {"MagneticAxisWiredFullScreen", 12},
                                                           {"MagneticAxisWiredVibration", 13},
                                                           {"MagneticAxisWiredVoice", 14},
                                                           {"MagneticAxisWiredVibrationVoice", 15},
                                                           {"MagneticAxisWiredGamepad", 16}});

// Wireless power.
inline constexpr auto ConnectionMode = makeEnum(
    "ConnectionMode",
    {{"USB", 0}, {"Mode2_4G", 1}, {"Bluetooth1", 2}, {"Bluetooth2", 3}, {"Bluetooth3", 4}});
inline constexpr auto ChargeState = makeEnum("ChargeState", {{"NotCharging", 0}, {"Charging", 1}});

// Voice and haptics.
inline constexpr auto RealTimeControl = makeEnum("RealTimeControl", {{"Stop", 0},
                                                                     {"Start", 1},
                                                                     {"TransmitDirect", 2},
                                                                     {"TransmitADPCM", 3},
                                                                     {"RestartDirect", 4},
                                                                     {"RestartADPCM", 5}});
inline constexpr auto VoicePlayControl =
    makeEnum("VoicePlayControl", {{"Stop", 0}, {"Start", 1}, {"Volume", 2}});
inline constexpr auto VoiceSpaceAction = makeEnum("VoiceSpaceAction", {{"DeleteAllVoice", 1},
                                                                       {"DeleteAllKeyMapping", 2},
                                                                       {"DeleteKeyMapping", 3},
                                                                       {"DeleteVoiceByNumber", 4},
                                                                       {"Defragment", 5}});
inline constexpr auto VoiceStatus = makeEnum("VoiceStatus", {{"Success", 0},
                                                             {"UpdatingVoiceData", 1},
                                                             {"RealTimePlaying", 2},
                                                             {"BufferAlmostFull", 3},
                                                             {"BufferAlmostEmpty", 4},
                                                             {"BufferFull", 5},
                                                             {"TidySpace", 249},
                                                             {"InsufficientSpace", 250},
                                                             {"CommandRejected", 251},
                                                             {"ChecksumError", 252},
                                                             {"ParameterError", 253},
                                                             {"IndexNotFound", 254},
                                                             {"PeripheralFault", 255}});

// Value vocabularies no message carries by name.
inline constexpr auto LightingMode = makeEnum("LightingMode", {{"Ripple", 1},
                                                               {"EbbAndFlow", 2},
                                                               {"RippleGently", 3},
                                                               {"RotatingStorm", 4},
                                                               {"LuckyRainbow", 5},
                                                               {"ShiningRainbow", 6},
                                                               {"Shining", 7},
                                                               {"MovingWindow", 8},
                                                               {"WaveTransformation", 9},
                                                               {"Shift", 10},
                                                               {"SineCurve", 11},
                                                               {"CloudFlow", 12},
                                                               {"Blooming", 13},
                                                               {"Rainbow", 14},
                                                               {"Rainfall", 15},
                                                               {"Jump", 16}});
inline constexpr auto LightingStyle =
    makeEnum("LightingStyle", {{"Static", 0}, {"Dynamic", 1}, {"Custom", 2}});
inline constexpr auto Brightness = makeEnum(
    "Brightness", {{"Brightness1", 0}, {"Brightness2", 1}, {"Brightness3", 2}, {"Brightness4", 3}});
inline constexpr auto Speed =
    makeEnum("Speed", {{"Speed1", 0}, {"Speed2", 1}, {"Speed3", 2}, {"Speed4", 3}, {"Speed5", 4}});
inline constexpr auto SleepTime = makeEnum("SleepTime", {{"Default", 0},
                                                         {"Min1", 1},
                                                         {"Min2", 2},
                                                         {"Min3", 3},
                                                         {"Min5", 5},
                                                         {"Min10", 10},
                                                         {"Min15", 15},
                                                         {"Min20", 20},
                                                         {"Min25", 25},
                                                         {"Min30", 30},
                                                         {"Min45", 45},
                                                         {"Min60", 60},
                                                         {"Min120", 120}});
inline constexpr auto KeyboardLayout = makeEnum("KeyboardLayout", {{"Layout104", 0},
                                                                   {"Layout87", 1},
                                                                   {"Layout99", 2},
                                                                   {"Layout68", 3},
                                                                   {"Layout75", 4},
                                                                   {"Layout84", 5}});
inline constexpr auto QueryKind = makeEnum("QueryKind", {{"Query", 1}, {"QueryCurrent", 2}});
inline constexpr auto LightingTarget =
    makeEnum("LightingTarget", {{"Keyboard", 1}, {"Decorate", 2}});

} // namespace vantrel::enums
