#pragma once

#include "protocol/frame.h"
#include "protocol/global_setting_records.h"

#include <QCoro/QCoroTask>
#include <string>

namespace vantrel {

class DeviceBase;

// Keyboard-wide settings and queries (Global class) and the case colour (class 10). The reads and
// writes of one setting send the same message (GFSSystemSetting, GFSRateOfReturn,
// GFSConfigSwitch, GFSCalibration) with the access mode or switch their name says.
class GlobalSettingController {
public:
    explicit GlobalSettingController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<GlobalSettingValue<enums::RestoreScope>> GFSRestore(enums::RestoreScope scope);
    QCoro::Task<GlobalSettingValue<enums::SaveScope>> GFSParamSave(enums::SaveScope scope);

    QCoro::Task<GlobalMemberList<enums::SystemType>> getSystemTypeList();
    QCoro::Task<GlobalSettingValue<enums::SystemType>> getSystemType();
    QCoro::Task<GlobalSettingValue<enums::SystemType>> setSystemType(enums::SystemType type);
    QCoro::Task<GlobalMemberList<enums::ReportRateCode>> GFSRateOfReturnList();
    QCoro::Task<GlobalSettingValue<enums::ReportRateCode>> getRateOfReturn();
    QCoro::Task<GlobalSettingValue<enums::ReportRateCode>>
    setRateOfReturn(enums::ReportRateCode rate);
    // The listed rate bytes, known or not, and the write of one of them.
    QCoro::Task<std::vector<int>> rateOfReturnCodes();
    QCoro::Task<GlobalSettingValue<enums::ReportRateCode>> setRateOfReturnCode(int code);

    QCoro::Task<GlobalMemberList<enums::ConfigSlot>> getConfigList();
    QCoro::Task<GlobalSettingValue<enums::ConfigSlot>> getConfig();
    QCoro::Task<GlobalSettingValue<enums::ConfigSlot>> setConfig(enums::ConfigSlot slot);
    QCoro::Task<std::string> getConfigName(enums::ConfigSlot slot);
    // The answer is not examined; it is handed back as received.
    QCoro::Task<Bytes> setConfigName(enums::ConfigSlot slot, std::string name);

    QCoro::Task<GlobalSettingValue<enums::CalibrationSwitch>> calibrationStart();
    QCoro::Task<GlobalSettingValue<enums::CalibrationSwitch>> calibrationEnd();

    QCoro::Task<AxisLibrary>
    getAxisList(enums::AxisLibraryScope scope = enums::AxisLibraryScope::All);
    // Answers handed back as received (the default axis is byte 3 of the get's answer).
    QCoro::Task<Bytes> setDefaultAxis(int axis);
    QCoro::Task<Bytes> getDefaultAxis();

    QCoro::Task<LightingAreas> getLightingArea();
    QCoro::Task<int> getDoubleLighting();
    QCoro::Task<int> getSpecialLighting();
    // Minutes.
    QCoro::Task<int> getLightingSleepTime();
    QCoro::Task<int> setLightingSleepTime(int minutes);
    QCoro::Task<MacroSpaceInfo> getMacroSpaceInfo();
    QCoro::Task<RtPrecision> getRtPrecision();

    QCoro::Task<ShellColor> getDeviceShellColor();
    QCoro::Task<ShellColor> setDeviceShellColor(ShellColor color);

private:
    DeviceBase& m_base;
};

} // namespace vantrel
