#pragma once

#include "device/controllers/device_controller.h"
#include "device/controllers/global_setting_controller.h"
#include "device/controllers/higher_key_controller.h"
#include "device/controllers/key_controller.h"
#include "device/controllers/macro_controller.h"
#include "device/controllers/performance_controller.h"
#include "device/device_base.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// The one facade every feature reaches the keyboard through. It owns the core and one
// controller per command class, and forwards each operation to one controller operation.
class DeviceSdk : public QObject {
    Q_OBJECT
public:
    // Filters are the supported-device table; usage 1 on the wired and receiver usage pages.
    DeviceSdk(HidBackend& backend, Clock& clock, QObject* parent = nullptr);
    DeviceSdk(HidBackend& backend, Clock& clock, std::vector<HidFilter> configs,
              QObject* parent = nullptr);
    ~DeviceSdk() override;

    DeviceBase& deviceBase() { return *m_deviceBase; }
    HigherKeyController& higherKeyController() { return *m_higherKeyController; }
    DeviceController& deviceController() { return *m_deviceController; }
    KeyController& keyController() { return *m_keyController; }
    GlobalSettingController& globalSettingController() { return *m_globalSettingController; }
    PerformanceController& performanceController() { return *m_performanceController; }
    MacroController& macroController() { return *m_macroController; }

    // Device link and general.
    QCoro::Task<std::vector<DeviceRecord>> getDevices(bool isUpgrading = false) {
        return m_deviceBase->getDevices(isUpgrading);
    }
    QCoro::Task<std::optional<DeviceRecord>> init(QString id) { return m_deviceBase->init(id); }
    void closeDevice() { m_deviceBase->closeDevice(); }
    QCoro::Task<std::optional<bool>> reconnection(HidDevicePtr device, QString id,
                                                  bool isUpgrading) {
        return m_deviceBase->reconnection(std::move(device), std::move(id), isUpgrading);
    }
    SubscriptionId on(const std::string& name, EventHandler handler) {
        return m_deviceBase->on(name, std::move(handler));
    }
    // Removes every handler of the event.
    void off(const std::string& name) { m_deviceBase->off(name); }
    void off(const std::string& name, SubscriptionId id) { m_deviceBase->off(name, id); }

    // Device identity.
    QCoro::Task<DeviceFeatureSet> getDeviceFeature() {
        return m_deviceController->getDeviceFeature();
    }
    QCoro::Task<ProtocolVersion> getProtocolVersion() {
        return m_deviceController->getDeviceProtocol();
    }
    QCoro::Task<DeviceIdentity> getDevicesInfo() { return m_deviceController->getDevicesInfo(); }

    // Key layout (KeyController).
    QCoro::Task<std::vector<KeyLayoutStyleEntry>> getKeyLayoutStyle(int row);
    QCoro::Task<KeyLayoutRow> getKeyLayout(int layer, int row);
    QCoro::Task<KeyLayoutRow> setKeyLayout(int layer, int row, std::vector<int> keycodes);
    QCoro::Task<KeyCodeRecord> getKeyCode(int layer, int row, int col);
    QCoro::Task<KeyCodeRecord> setKeyCode(int layer, int row, int col, int keycode);
    QCoro::Task<KeyLayoutDefaultRow> getDefaultKeyLayout(int system, int fn, int row);

    // Travel settings and live sensor rows (PerformanceController).
    QCoro::Task<TravelRecord> getPerformance(int row, int col);
    QCoro::Task<TravelRecord> setPerformance(int row, int col, TravelRecord record);
    QCoro::Task<AxisDataRecord> getADCSample(int row);
    QCoro::Task<AxisDataRecord> getRoute(int row);
    QCoro::Task<AxisDataRecord> getCalibrationStatus(int row);
    QCoro::Task<AxisDataRecord> getKeyStatus(int row);

    // Advanced keys (HigherKeyController).
    QCoro::Task<std::optional<HigherKeyRecord>> getHigherKey(int row, int col);
    QCoro::Task<HigherKeyRecord> setHigherKeyNONE(int row, int col);
    QCoro::Task<HigherKeyRecord> setHigherKeyDKS(int row, int col, HigherKeyDks data);
    QCoro::Task<HigherKeyRecord> setHigherKeyMPT(int row, int col, HigherKeyMpt data);
    QCoro::Task<HigherKeyRecord> setHigherKeyMT(int row, int col, HigherKeyMt data);
    QCoro::Task<HigherKeyRecord> setHigherKeyTGL(int row, int col, HigherKeyTgl data);
    QCoro::Task<HigherKeyRecord> setHigherKeyEND(int row, int col, HigherKeyEnd data);
    QCoro::Task<SocdWriteResults> setHigherKeySOCD(int row, int col, HigherKeySocd data);
    QCoro::Task<HigherKeyRecord> setHigherKeyRS(int row, int col, HigherKeyRs data);

    // Macros (MacroController).
    QCoro::Task<MacroModeRecord> getMacroMode(int macroId);
    QCoro::Task<MacroModeRecord> setMacroMode(MacroModeRecord header);
    QCoro::Task<MacroPage> getMacroData(int macroId, int offset);
    QCoro::Task<MacroPage> setMacroData(int macroId, int offset, std::vector<MacroAction> actions);

    // Keyboard-wide settings (GlobalSettingController); values by enumeration member name.
    QCoro::Task<GlobalSettingValue> GFSRestore(std::string scope);
    QCoro::Task<GlobalSettingValue> GFSParamSave(std::string scope);
    QCoro::Task<GlobalNameList> getSystemTypeList();
    QCoro::Task<GlobalSettingValue> getSystemType();
    QCoro::Task<GlobalSettingValue> setSystemType(std::string type);
    QCoro::Task<GlobalNameList> getRateOfReturnList();
    QCoro::Task<GlobalSettingValue> getRateOfReturn();
    QCoro::Task<GlobalSettingValue> setRateOfReturn(std::string rate);
    QCoro::Task<Bytes> setDefaultAxis(int axis);
    QCoro::Task<Bytes> getDefaultAxis();
    QCoro::Task<GlobalNameList> getConfigList();
    QCoro::Task<GlobalSettingValue> getConfig();
    QCoro::Task<GlobalSettingValue> setConfig(std::string slot);
    QCoro::Task<std::string> getConfigName(std::string slot);
    QCoro::Task<Bytes> setConfigName(std::string slot, std::string name);
    QCoro::Task<GlobalSettingValue> calibrationStart();
    QCoro::Task<GlobalSettingValue> calibrationEnd();
    QCoro::Task<AxisLibrary> getAxisList();
    QCoro::Task<LightingAreas> getLightingArea();
    QCoro::Task<int> getDoubleLighting();
    QCoro::Task<int> getSpecialLighting();
    QCoro::Task<int> getLightingSleepTime();
    QCoro::Task<int> setLightingSleepTime(int minutes);
    QCoro::Task<MacroSpaceInfo> getMacroSpaceInfo();
    QCoro::Task<RtPrecision> getRtPrecision();
    QCoro::Task<ShellColor> getDeviceShellColor();
    QCoro::Task<ShellColor> setDeviceShellColor(ShellColor color);

private:
    std::unique_ptr<DeviceBase> m_deviceBase;
    // In creation order.
    std::unique_ptr<HigherKeyController> m_higherKeyController;
    std::unique_ptr<DeviceController> m_deviceController;
    std::unique_ptr<KeyController> m_keyController;
    std::unique_ptr<GlobalSettingController> m_globalSettingController;
    std::unique_ptr<PerformanceController> m_performanceController;
    std::unique_ptr<MacroController> m_macroController;
};

std::vector<HidFilter> supportedDeviceFilters();

} // namespace vantrel
