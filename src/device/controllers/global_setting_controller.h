#pragma once

#include "protocol/frame.h"
#include "protocol/global_setting_records.h"

#include <QCoro/QCoroTask>
#include <optional>
#include <string>

namespace vantrel {

class DeviceBase;

// Keyboard-wide settings and queries (Global class) and the case colour (class 10).
// Enumeration values are passed by member name ("Config2", "MAC", "R1KHz"); an access `mode` is
// "Read" or "Write", and the value is needed only for "Write". Unknown names fail the operation.
class GlobalSettingController {
public:
    explicit GlobalSettingController(DeviceBase& base) : m_base(base) {}

    // `RestoreScope` / `SaveScope` name ("All", "Macro" …).
    QCoro::Task<GlobalSettingValue> GFSRestore(std::string scope);
    QCoro::Task<GlobalSettingValue> GFSParamSave(std::string scope);

    QCoro::Task<GlobalNameList> getSystemTypeList();
    QCoro::Task<GlobalSettingValue> GFSSystemSetting(std::string mode,
                                                     std::optional<std::string> type = {});
    QCoro::Task<GlobalNameList> GFSRateOfReturnList();
    QCoro::Task<GlobalSettingValue> GFSRateOfReturn(std::string mode,
                                                    std::optional<std::string> rate = {});

    QCoro::Task<GlobalNameList> getConfigList();
    QCoro::Task<GlobalSettingValue> GFSConfigSwitch(std::string mode,
                                                    std::optional<std::string> slot = {});
    QCoro::Task<std::string> getConfigName(std::string slot);
    // The answer is not examined; it is handed back as received.
    QCoro::Task<Bytes> setConfigName(std::string slot, std::string name);

    // `CalibrationSwitch` name: "Open" starts calibration, "Close" ends it.
    QCoro::Task<GlobalSettingValue> GFSCalibration(std::string calibrationSwitch);

    QCoro::Task<AxisLibrary> getAxisList(std::string scope = "All");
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
