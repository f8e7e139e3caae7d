#pragma once

// Every enumeration the keyboard protocol shares, as `enum class` with the protocol's member
// names kept beside the values (see enum_table.h).

#include "protocol/enum_table.h"

namespace vantrel::enums {

// Byte 0 of every frame. Class 10 (shell colour, mode-switch notice) is used as a literal.
VANTREL_ENUM(CommandClass, (Device, 1), (Global, 2), (LayoutAndKey, 3), (Performance, 4),
             (Lighting, 5), (HigherKey, 6), (Macro, 7), (FirmwareUpgrade, 8), (Displayer, 12),
             (ThreeMode, 13), (Voice, 14), (Touch, 15), (Handle, 16))
inline constexpr int kShellColorClass = 10;

// Sub-commands (byte 1).
VANTREL_ENUM(DeviceCommand, (Protocol, 1), (DeviceInfo, 2), (DeviceFeature, 3))

VANTREL_ENUM(GlobalCommand, (ResetFactory, 1), (SaveParam, 2), (ConfigSwitch, 3),
             (SystemSetting, 4), (ReportRateSetting, 5), (CalibrationSetting, 6),
             (AxisLibraryQuery, 7), (EffectAreaQuery, 8), (ModifyDefaultAxis, 9),
             (DoubleLightingQuery, 10), (SpecialLightingQuery, 11), (RtPrecisionQuery, 12),
             (SleepTimeQuery, 13), (MacroSpaceInfoQuery, 14))

VANTREL_ENUM(KeyCommand, (GetKeyLayout, 1), (SetKeyLayout, 2), (GetKeyCode, 3), (SetKeyCode, 4),
             (GetKeyLayoutStyle, 5), (GetKeyLayoutDefault, 6))

VANTREL_ENUM(PerformanceCommand, (GetPerformance, 1), (SetPerformance, 2), (AxisData, 3))
VANTREL_ENUM(AxisDataKind, (ADC, 0), (Route, 1), (Calibrate, 2), (KeyStatus, 3))

VANTREL_ENUM(ReadWrite, (Read, 1), (Write, 2))
VANTREL_ENUM(LightingCommand, (ReadBack, 3), (Custom, 4), (DirectDrive, 5))

VANTREL_ENUM(MacroCommand, (GetMacroMode, 1), (SetMacroMode, 2), (GetMacro, 3), (SetMacro, 4))

VANTREL_ENUM(UpgradeCommand, (AppToBoot, 1), (Flash, 2), (ValiDate, 3), (BootToApp, 4))

VANTREL_ENUM(DisplayerCommand, (Info, 1), (ImageResources, 2), (UpgradeFlash, 3), (GIF, 4),
             (bootAnimation, 5))

VANTREL_ENUM(ThreeModeCommand, (GetBasicInfo, 1), (SetSleepTime, 2), (GetSleepTime, 3))

VANTREL_ENUM(VoiceCommand, (GetVoiceParams, 1), (GetTrumpetListAndPosition, 2),
             (StartVoiceUpdate, 3), (SendVoiceFile, 4), (StopVoiceUpdate, 5), (ReadVoiceInfo, 6),
             (StartReadVoiceFile, 7), (ReadVoiceFile, 8), (StopReadVoiceFile, 9),
             (PlayVoiceRealTime, 10), (PlayVoice, 11), (VoiceSpaceManagement, 12),
             (WriteKeyVoice, 13), (ReadKeyVoice, 14), (ReadKeyVoiceByPosition, 15))

VANTREL_ENUM(TouchCommand, (getHapticParams, 1), (getHapticListAndPosition, 2),
             (startHapticUpdate, 3), (sendHapticData, 4), (stopHapticUpdate, 5),
             (hapticRealTime, 6), (hapticFunction, 7))

VANTREL_ENUM(HandleCommand, (Read, 1), (Setting, 2))
VANTREL_ENUM(HandleSwitch, (Close, 0), (Open, 1))

// Read/write selectors (byte 2 of many requests).
VANTREL_ENUM(ListReadWrite, (ReadList, 0), (Read, 1), (Write, 2))

// Global settings.
VANTREL_ENUM(RestoreScope, (All, 0), (Calibration, 1), (Performance, 2), (Lighting, 3), (Layout, 4),
             (HigherKey, 5), (Macro, 6), (Axis, 7))
VANTREL_ENUM(SaveScope, (All, 0), (Calibration, 1), (Performance, 2), (Lighting, 3), (Layout, 4),
             (HigherKey, 5), (Macro, 6), (Axis, 7))
VANTREL_ENUM(SystemType, (WIN, 0), (MAC, 1))
VANTREL_ENUM(ReportRateCode, (R8KHz, 0), (R4KHz, 1), (R2KHz, 2), (R1KHz, 3), (R500Hz, 4),
             (R250Hz, 5), (R125Hz, 6))
VANTREL_ENUM(ConfigSlot, (Config1, 0), (Config2, 1), (Config3, 2), (Config4, 3))
// Note: the reverse of HandleSwitch.
VANTREL_ENUM(CalibrationSwitch, (Open, 0), (Close, 1))
VANTREL_ENUM(AxisLibraryScope, (All, 0))

// Lighting.
VANTREL_ENUM(LightingArea, (Keyboard, 0), (Decorate1, 1), (Decorate2, 2), (Decorate3, 3),
             (Decorate4, 4), (Decorate5, 5))
VANTREL_ENUM(LightingConfig, (Base, 0), (Palette, 1), (ColorCorrection, 2))
VANTREL_ENUM(LightingSwitch, (Close, 0), (OpenDown, 1), (OpenUp, 2), (Open, 3))
VANTREL_ENUM(LightingDirection, (Forward, 0), (Backward, 1))

// Advanced keys.
VANTREL_ENUM(HigherKeyMode, (NONE, 0), (DKS, 1), (MPT, 2), (MT, 3), (TGL, 4), (END, 5), (SOCD, 6),
             (RS, 7))
VANTREL_ENUM(SocdMode, (Cover, 0), (PriorityA, 1), (PriorityB, 2), (Neutral, 3))

// Device identity.
VANTREL_ENUM(DeviceCategory, (Keyboard, 1), (Mouse, 2), (Gamepad, 3), (Headset, 4))
VANTREL_ENUM(DeviceType, (MagneticAxisWired, 0), (MagneticAxisTripleMode, 1),
             (MagneticAxisWiredWithScreen, 2), (MechanicalAxisWired, 3),
             (MechanicalAxisTripleMode, 4), (MechanicalAxisWiredWithScreen, 5),
             (OpticalAxisWired, 6), (OpticalAxisTripleMode, 7), (OpticalAxisWiredWithScreen, 8),
             (InductiveAxisWired, 9), (InductiveAxisTripleMode, 10),
             (InductiveAxisWiredWithScreen, 11), (MagneticAxisWiredFullScreen, 12),
             (MagneticAxisWiredVibration, 13), (MagneticAxisWiredVoice, 14),
             (MagneticAxisWiredVibrationVoice, 15), (MagneticAxisWiredGamepad, 16))

// Wireless power.
VANTREL_ENUM(ConnectionMode, (USB, 0), (Mode2_4G, 1), (Bluetooth1, 2), (Bluetooth2, 3),
             (Bluetooth3, 4))
VANTREL_ENUM(ChargeState, (NotCharging, 0), (Charging, 1))

// Voice and haptics.
VANTREL_ENUM(RealTimeControl, (Stop, 0), (Start, 1), (TransmitDirect, 2), (TransmitADPCM, 3),
             (RestartDirect, 4), (RestartADPCM, 5))
VANTREL_ENUM(VoicePlayControl, (Stop, 0), (Start, 1), (Volume, 2))
VANTREL_ENUM(VoiceSpaceAction, (DeleteAllVoice, 1), (DeleteAllKeyMapping, 2), (DeleteKeyMapping, 3),
             (DeleteVoiceByNumber, 4), (Defragment, 5))
VANTREL_ENUM(VoiceStatus, (Success, 0), (UpdatingVoiceData, 1), (RealTimePlaying, 2),
             (BufferAlmostFull, 3), (BufferAlmostEmpty, 4), (BufferFull, 5), (TidySpace, 249),
             (InsufficientSpace, 250), (CommandRejected, 251), (ChecksumError, 252),
             (ParameterError, 253), (IndexNotFound, 254), (PeripheralFault, 255))

// Value vocabularies no message carries by name.
VANTREL_ENUM(LightingMode, (Ripple, 1), (EbbAndFlow, 2), (RippleGently, 3), (RotatingStorm, 4),
             (LuckyRainbow, 5), (ShiningRainbow, 6), (Shining, 7), (MovingWindow, 8),
             (WaveTransformation, 9), (Shift, 10), (SineCurve, 11), (CloudFlow, 12), (Blooming, 13),
             (Rainbow, 14), (Rainfall, 15), (Jump, 16))
VANTREL_ENUM(LightingStyle, (Static, 0), (Dynamic, 1), (Custom, 2))
VANTREL_ENUM(Brightness, (Brightness1, 0), (Brightness2, 1), (Brightness3, 2), (Brightness4, 3))
VANTREL_ENUM(Speed, (Speed1, 0), (Speed2, 1), (Speed3, 2), (Speed4, 3), (Speed5, 4))
VANTREL_ENUM(SleepTime, (Default, 0), (Min1, 1), (Min2, 2), (Min3, 3), (Min5, 5), (Min10, 10),
             (Min15, 15), (Min20, 20), (Min25, 25), (Min30, 30), (Min45, 45), (Min60, 60),
             (Min120, 120))
VANTREL_ENUM(KeyboardLayout, (Layout104, 0), (Layout87, 1), (Layout99, 2), (Layout68, 3),
             (Layout75, 4), (Layout84, 5))
VANTREL_ENUM(QueryKind, (Query, 1), (QueryCurrent, 2))
VANTREL_ENUM(LightingTarget, (Keyboard, 1), (Decorate, 2))

} // namespace vantrel::enums
