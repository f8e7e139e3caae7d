#pragma once

#include "protocol/answer_match.h"
#include "protocol/frame.h"
#include "protocol/global_setting_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Messages of the Global command class (class 2: keyboard-wide settings and queries) and the
// class-10 shell colour message. Builders are named after the operations of
// `globalSettingController`; a builder that takes an access `mode` accepts `ListReadWrite::Read`
// and `ListReadWrite::Write` and needs its value only for a write (others throw vantrel::Error).
namespace vantrel::globalSettingProtocol {

// Factory reset and parameter save.
Frame GFSRestore(enums::RestoreScope scope);
GlobalSettingValue<enums::RestoreScope> GFSRestoreData(const Bytes& answer);
Frame GFSParamSave(enums::SaveScope scope);
GlobalSettingValue<enums::SaveScope> GFSParamSaveData(const Bytes& answer);

// Operating-system type.
Frame getSystemTypeList();
GlobalMemberList<enums::SystemType> getSystemTypeListData(const Bytes& answer);
Frame GFSSystemSetting(enums::ListReadWrite mode,
                       std::optional<enums::SystemType> type = std::nullopt);
GlobalSettingValue<enums::SystemType> GFSSystemSettingData(const Bytes& answer);

// Report rate.
Frame GFSRateOfReturnList();
GlobalMemberList<enums::ReportRateCode> GFSRateOfReturnListData(const Bytes& answer);
// The listed rate bytes as the keyboard sent them, known to the program or not.
std::vector<int> GFSRateOfReturnCodes(const Bytes& answer);
// The selector's options for the listed rate bytes, one per byte in the keyboard's order, so a
// position always means the byte listed there; a byte the program does not know is named by
// its value.
std::vector<ReportRateOption> reportRateOptions(const std::vector<int>& codes);
Frame GFSRateOfReturn(enums::ListReadWrite mode,
                      std::optional<enums::ReportRateCode> rate = std::nullopt);
// A write of a listed rate byte, known to the program or not.
Frame GFSRateOfReturnCode(int code);
GlobalSettingValue<enums::ReportRateCode> GFSRateOfReturnData(const Bytes& answer);

// Default switch (axis). The keyboard's answer to the get is handed back undecoded; the axis is
// its byte 3.
Frame setDefaultAxis(int axis);
Frame getDefaultAxis();

// Stored profiles.
Frame getConfigList();
GlobalMemberList<enums::ConfigSlot> getConfigListData(const Bytes& answer);
Frame GFSConfigSwitch(enums::ListReadWrite mode,
                      std::optional<enums::ConfigSlot> slot = std::nullopt);
GlobalSettingValue<enums::ConfigSlot> GFSConfigSwitchData(const Bytes& answer);
Frame getConfigName(enums::ConfigSlot slot);
std::string getConfigNameData(const Bytes& answer);
// The name is written in UTF-8; one longer than 32 bytes loses whole characters from its end.
Frame setConfigName(enums::ConfigSlot slot, std::string_view name);

// Calibration mode (`CalibrationSwitch::Open` starts, `Close` ends).
Frame GFSCalibration(enums::CalibrationSwitch calibrationSwitch);
GlobalSettingValue<enums::CalibrationSwitch> GFSCalibrationData(const Bytes& answer);

// Switch (axis) library.
Frame getAxisList(enums::AxisLibraryScope scope = enums::AxisLibraryScope::All);
AxisLibrary getAxisListData(const Bytes& answer);

// Lighting hardware.
Frame getLightingArea();
LightingAreas getLightingAreaData(const Bytes& answer);
Frame getDoubleLighting();
// The raw flag; non-zero means the main area has upper and lower lights.
int getDoubleLightingData(const Bytes& answer);
Frame getSpecialLighting();
// Number of LEDs under the space bar: 1, 3 or 5.
int getSpecialLightingData(const Bytes& answer);

// Lighting sleep time in minutes.
Frame getLightingSleepTime();
Frame setLightingSleepTime(int minutes);
int getLightingSleepTimeData(const Bytes& answer);

Frame getMacroSpaceInfo();
MacroSpaceInfo getMacroSpaceInfoData(const Bytes& answer);

Frame getRtPrecision();
RtPrecision getRtPrecisionData(const Bytes& answer);

// Case colour (class 10).
Frame getDeviceShellColor();
Frame setDeviceShellColor(const ShellColor& color);
ShellColor getDeviceShellColorData(const Bytes& answer);

// Reports the keyboard sends on its own: a profile switched on the keyboard (2, 3, 1, slot;
// also the answer to a current-profile read) and a mode switch notice (10, 1, 1, mode).
GlobalSettingValue<enums::ConfigSlot> switchConfigData(const Bytes& report);
CustomCommandNotice customCommandData(const Bytes& report);

// The answers to a profile name write and a default switch write are not examined: the first
// report after the write is taken. Every other answer repeats class and sub-command.
AnswerRules answerRules();

} // namespace vantrel::globalSettingProtocol
