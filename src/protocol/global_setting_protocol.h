#pragma once

#include "protocol/frame.h"
#include "protocol/global_setting_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Messages of the Global command class (class 2: keyboard-wide settings and queries) and the
// class-10 shell colour message. Builders are named after the operations of
// `globalSettingController`; a builder that takes an access `mode` accepts the `ListReadWrite`
// names "Read" and "Write" and needs its value only for "Write". Enumeration values are passed
// by member name ("Config2", "MAC", "R1KHz") and unknown names throw vantrel::Error.
namespace vantrel::globalSettingProtocol {

// Factory reset and parameter save, `RestoreScope` / `SaveScope` name ("All", "Macro" …).
Frame GFSRestore(std::string_view scope);
GlobalSettingValue GFSRestoreData(const Bytes& answer);
Frame GFSParamSave(std::string_view scope);
GlobalSettingValue GFSParamSaveData(const Bytes& answer);

// Operating-system type (`SystemType`).
Frame getSystemTypeList();
GlobalNameList getSystemTypeListData(const Bytes& answer);
Frame GFSSystemSetting(std::string_view mode, std::optional<std::string_view> type = std::nullopt);
GlobalSettingValue GFSSystemSettingData(const Bytes& answer);

// Report rate (`ReportRateCode`).
Frame GFSRateOfReturnList();
GlobalNameList GFSRateOfReturnListData(const Bytes& answer);
// The selector's options for a listed set of rates, in the keyboard's order; rates without a
// name cannot be chosen and are left out.
std::vector<ReportRateOption> reportRateOptions(const GlobalNameList& rates);
Frame GFSRateOfReturn(std::string_view mode, std::optional<std::string_view> rate = std::nullopt);
GlobalSettingValue GFSRateOfReturnData(const Bytes& answer);

// Default switch (axis). The keyboard's answer to the get is handed back undecoded; the axis is
// its byte 3.
Frame setDefaultAxis(int axis);
Frame getDefaultAxis();

// Stored profiles (`ConfigSlot`).
Frame getConfigList();
GlobalNameList getConfigListData(const Bytes& answer);
Frame GFSConfigSwitch(std::string_view mode, std::optional<std::string_view> slot = std::nullopt);
GlobalSettingValue GFSConfigSwitchData(const Bytes& answer);
Frame getConfigName(std::string_view slot);
std::string getConfigNameData(const Bytes& answer);
// The name is written in UTF-8; one longer than 32 bytes loses whole characters from its end.
Frame setConfigName(std::string_view slot, std::string_view name);

// Calibration mode (`CalibrationSwitch`: "Open" starts, "Close" ends).
Frame GFSCalibration(std::string_view calibrationSwitch);
GlobalSettingValue GFSCalibrationData(const Bytes& answer);

// Switch (axis) library (`AxisLibraryScope`).
Frame getAxisList(std::string_view scope = "All");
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
GlobalSettingValue switchConfigData(const Bytes& report);
CustomCommandNotice customCommandData(const Bytes& report);

} // namespace vantrel::globalSettingProtocol
