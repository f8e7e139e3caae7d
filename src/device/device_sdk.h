#pragma once

#include "device/controllers/device_controller.h"
#include "device/controllers/global_setting_controller.h"
#include "device/controllers/higher_key_controller.h"
#include "device/controllers/key_controller.h"
#include "device/controllers/macro_controller.h"
#include "device/controllers/performance_controller.h"
// Screen, voice and haptics.
#include "device/controllers/displayer_controller.h"
#include "device/controllers/touch_controller.h"
#include "device/controllers/voice_controller.h"
// Firmware upgrade, wireless and gamepad.
#include "device/controllers/handle_controller.h"
#include "device/controllers/system_controller.h"
#include "device/controllers/three_mode_controller.h"
// Lighting.
#include "device/controllers/lighting_controller.h"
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
    // Screen, voice and haptics.
    DisplayerController& displayerController() { return *m_displayerController; }
    VoiceController& voiceController() { return *m_voiceController; }
    TouchController& touchController() { return *m_touchController; }
    // Lighting.
    LightingController& lightingController() { return *m_lightingController; }
    // Firmware upgrade, wireless and gamepad.
    SystemController& systemController() { return *m_systemController; }
    ThreeModeController& threeModeController() { return *m_threeModeController; }
    HandleController& handleController() { return *m_handleController; }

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

    // Keyboard-wide settings (GlobalSettingController).
    QCoro::Task<GlobalSettingValue<enums::RestoreScope>> GFSRestore(enums::RestoreScope scope);
    QCoro::Task<GlobalSettingValue<enums::SaveScope>> GFSParamSave(enums::SaveScope scope);
    QCoro::Task<GlobalMemberList<enums::SystemType>> getSystemTypeList();
    QCoro::Task<GlobalSettingValue<enums::SystemType>> getSystemType();
    QCoro::Task<GlobalSettingValue<enums::SystemType>> setSystemType(enums::SystemType type);
    QCoro::Task<GlobalMemberList<enums::ReportRateCode>> getRateOfReturnList();
    QCoro::Task<GlobalSettingValue<enums::ReportRateCode>> getRateOfReturn();
    QCoro::Task<GlobalSettingValue<enums::ReportRateCode>>
    setRateOfReturn(enums::ReportRateCode rate);
    QCoro::Task<Bytes> setDefaultAxis(int axis);
    QCoro::Task<Bytes> getDefaultAxis();
    QCoro::Task<GlobalMemberList<enums::ConfigSlot>> getConfigList();
    QCoro::Task<GlobalSettingValue<enums::ConfigSlot>> getConfig();
    QCoro::Task<GlobalSettingValue<enums::ConfigSlot>> setConfig(enums::ConfigSlot slot);
    QCoro::Task<std::string> getConfigName(enums::ConfigSlot slot);
    QCoro::Task<Bytes> setConfigName(enums::ConfigSlot slot, std::string name);
    QCoro::Task<GlobalSettingValue<enums::CalibrationSwitch>> calibrationStart();
    QCoro::Task<GlobalSettingValue<enums::CalibrationSwitch>> calibrationEnd();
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

    // Lighting (LightingController).
    QCoro::Task<LightingBase> getLightingBase(enums::LightingArea area,
                                              LampKind lamp = LampKind::SingleLighting) {
        return m_lightingController->getLightingBase(area, lamp);
    }
    QCoro::Task<LightingBase> setLightingBase(LightingBase data,
                                              LampKind lamp = LampKind::SingleLighting) {
        return m_lightingController->setLightingBase(std::move(data), lamp);
    }
    QCoro::Task<LightingPalette> getLightingPalette(enums::LightingArea area) {
        return m_lightingController->getLightingPalette(area);
    }
    QCoro::Task<LightingPalette> setLightingPalette(enums::LightingArea area,
                                                    LightingPalette data) {
        return m_lightingController->setLightingPalette(area, data);
    }
    QCoro::Task<ColorCorrection> getLightingColorCorrection(enums::LightingArea area) {
        return m_lightingController->getLightingColorCorrection(area);
    }
    QCoro::Task<ColorCorrection> setLightingColorCorrection(enums::LightingArea area,
                                                            ColorCorrection data) {
        return m_lightingController->setLightingColorCorrection(area, data);
    }
    QCoro::Task<LedGrid> getLightingCustom() { return m_lightingController->getLightingCustom(); }
    LightingController::PageWrites
    setLightingCustom(enums::LightingArea area, const LedGrid& data,
                      enums::LightingCommand protocol = enums::LightingCommand::Custom) {
        return m_lightingController->setLightingCustom(area, data, protocol);
    }
    QCoro::Task<LedGrid> getDecorate1Custom(int rows, int cols, enums::LightingArea area) {
        return m_lightingController->getDecorate1Custom(rows, cols, area);
    }
    LightingController::PageWrites
    setDecorate1Custom(enums::LightingArea area, const LedGrid& data,
                       enums::LightingCommand protocol = enums::LightingCommand::Custom) {
        return m_lightingController->setDecorate1Custom(area, data, protocol);
    }
    QCoro::Task<GridShape> setLightingDirectDrive(enums::LightingArea area, LedGrid data,
                                                  GridShape grid = {kMainLightingRows,
                                                                    kMainLightingCols}) {
        return m_lightingController->setLightingDirectDrive(area, std::move(data), grid);
    }

    // Firmware upgrade (SystemController).
    QCoro::Task<std::optional<bool>> upgrade(Bytes image, UpgradeProgressCallback progress,
                                             UpgradeDelays delays = {}) {
        return m_systemController->upgrade(std::move(image), std::move(progress), delays);
    }
    QCoro::Task<void> appToBoot() { return m_systemController->appToBoot(); }
    QCoro::Task<void> bootToApp() { return m_systemController->bootToApp(); }
    void resetUpgradeStatus() { m_systemController->resetUpgradeStatus(); }

    // Wireless power (ThreeModeController).
    QCoro::Task<ThreeModeInfo> getThreeModeBasicInfo() {
        return m_threeModeController->getBasicInfo();
    }
    QCoro::Task<ThreeModeSleepTime> setThreeModeSleepTime(std::uint32_t shallow,
                                                          std::uint32_t deep) {
        return m_threeModeController->setSleepTime(shallow, deep);
    }
    QCoro::Task<ThreeModeSleepTime> getThreeModeSleepTime() {
        return m_threeModeController->getSleepTime();
    }
    std::string getThreeModeName(int mode) { return ThreeModeController::getModeName(mode); }

    // Gamepad mode (HandleController).
    QCoro::Task<HandleState> getKeyboardMode() { return m_handleController->getKeyboardMode(); }
    QCoro::Task<Bytes> openHandleMode(int style) {
        return m_handleController->openHandleMode(style);
    }
    QCoro::Task<Bytes> closeHandleMode() { return m_handleController->closeHandleMode(); }

    // Screen (DisplayerController).
    QCoro::Task<DisplayerInfo> getDisplayerInfo() {
        return m_displayerController->getDisplayerInfo();
    }
    QCoro::Task<Bytes> setDisplayerBoot(int slot) {
        return m_displayerController->setDisplayerBoot(slot);
    }
    QCoro::Task<bool> updateDisplayerGIF(int slot, int count, std::uint32_t frameBytes,
                                         std::vector<Bytes> frames,
                                         ProgressCallback<DisplayerProgress> progress = {}) {
        return m_displayerController->updateDisplayerGIF(slot, count, frameBytes, std::move(frames),
                                                         std::move(progress));
    }

    // Voice clips (VoiceController).
    QCoro::Task<VoiceParams> getVoiceParams() { return m_voiceController->getVoiceParams(); }
    QCoro::Task<TrumpetPositions> getTrumpetListAndPosition() {
        return m_voiceController->getTrumpetListAndPosition();
    }
    QCoro::Task<VoiceClipAnswer> startVoiceUpdate(int number, std::uint32_t size, Bytes header) {
        return m_voiceController->startVoiceUpdate(number, size, std::move(header));
    }
    QCoro::Task<VoiceFileAnswer> sendVoiceFile(std::uint32_t offset, Bytes data) {
        return m_voiceController->sendVoiceFile(offset, std::move(data));
    }
    QCoro::Task<VoiceClipAnswer> stopVoiceUpdate(int number, std::uint32_t size,
                                                 std::string fileName) {
        return m_voiceController->stopVoiceUpdate(number, size, std::move(fileName));
    }
    QCoro::Task<VoiceClipAnswer> updateVoiceFile(VoiceUpload upload,
                                                 ProgressCallback<UploadProgress> progress = {}) {
        return m_voiceController->updateVoiceFile(std::move(upload), std::move(progress));
    }
    QCoro::Task<VoiceClipAnswer> readVoiceInfo(int number) {
        return m_voiceController->readVoiceInfo(number);
    }
    QCoro::Task<VoiceClipAnswer> startReadVoiceFile(int number) {
        return m_voiceController->startReadVoiceFile(number);
    }
    QCoro::Task<VoiceReadAnswer> readVoiceFile(std::uint32_t offset) {
        return m_voiceController->readVoiceFile(offset);
    }
    QCoro::Task<StatusAnswer> stopReadVoiceFile() { return m_voiceController->stopReadVoiceFile(); }
    QCoro::Task<VoiceReadResult> readVoiceFileAll(int number,
                                                  ProgressCallback<ReadProgress> progress = {}) {
        return m_voiceController->readVoiceFileAll(number, std::move(progress));
    }
    QCoro::Task<RealTimeAnswer> playVoiceRealTime(enums::RealTimeControl control, int index,
                                                  Bytes data = {}) {
        return m_voiceController->playVoiceRealTime(control, index, std::move(data));
    }
    QCoro::Task<RealTimeAnswer>
    playVoiceRealTimeFlow(StreamData stream, ProgressCallback<StreamProgress> progress = {}) {
        return m_voiceController->playVoiceRealTimeFlow(std::move(stream), std::move(progress));
    }
    QCoro::Task<StatusAnswer> playVoice(enums::VoicePlayControl control, int value) {
        return m_voiceController->playVoice(control, value);
    }
    QCoro::Task<StatusAnswer> voiceSpaceManagement(enums::VoiceSpaceAction action, int target = 0) {
        return m_voiceController->voiceSpaceManagement(action, target);
    }
    QCoro::Task<StatusAnswer> writeKeyVoice(int keyCode, int volume, int number) {
        return m_voiceController->writeKeyVoice(keyCode, volume, number);
    }
    QCoro::Task<KeyVoiceAnswer> readKeyVoice(int keyCode) {
        return m_voiceController->readKeyVoice(keyCode);
    }
    QCoro::Task<KeyVoiceMapping> readKeyVoiceByPosition(int index) {
        return m_voiceController->readKeyVoiceByPosition(index);
    }

    // Haptics (TouchController).
    QCoro::Task<HapticParams> getHapticParams() { return m_touchController->getHapticParams(); }
    QCoro::Task<HapticPositions> getHapticListAndPosition() {
        return m_touchController->getHapticListAndPosition();
    }
    QCoro::Task<HapticSizeAnswer> startHapticUpdate(int size) {
        return m_touchController->startHapticUpdate(size);
    }
    QCoro::Task<HapticDataAnswer> sendHapticData(int offset, Bytes data) {
        return m_touchController->sendHapticData(offset, std::move(data));
    }
    QCoro::Task<HapticSizeAnswer> stopHapticUpdate(int size) {
        return m_touchController->stopHapticUpdate(size);
    }
    QCoro::Task<HapticSizeAnswer> updateHapticFile(Bytes data,
                                                   ProgressCallback<UploadProgress> progress = {}) {
        return m_touchController->updateHapticFile(std::move(data), std::move(progress));
    }
    QCoro::Task<RealTimeAnswer> hapticRealTime(enums::RealTimeControl control, int index,
                                               Bytes data = {}) {
        return m_touchController->hapticRealTime(control, index, std::move(data));
    }
    QCoro::Task<RealTimeAnswer> hapticRealTimeFlow(StreamData stream,
                                                   ProgressCallback<StreamProgress> progress = {}) {
        return m_touchController->hapticRealTimeFlow(std::move(stream), std::move(progress));
    }
    QCoro::Task<StatusAnswer> hapticFunction(HapticFunction function) {
        return m_touchController->hapticFunction(std::move(function));
    }

private:
    std::unique_ptr<DeviceBase> m_deviceBase;
    // In creation order.
    std::unique_ptr<HigherKeyController> m_higherKeyController;
    std::unique_ptr<DeviceController> m_deviceController;
    std::unique_ptr<KeyController> m_keyController;
    std::unique_ptr<GlobalSettingController> m_globalSettingController;
    std::unique_ptr<PerformanceController> m_performanceController;
    std::unique_ptr<MacroController> m_macroController;
    // Screen, voice and haptics.
    std::unique_ptr<DisplayerController> m_displayerController;
    std::unique_ptr<VoiceController> m_voiceController;
    std::unique_ptr<TouchController> m_touchController;
    // Lighting.
    std::unique_ptr<LightingController> m_lightingController;
    // Firmware upgrade, wireless and gamepad.
    std::unique_ptr<HandleController> m_handleController;
    std::unique_ptr<SystemController> m_systemController;
    std::unique_ptr<ThreeModeController> m_threeModeController;
};

std::vector<HidFilter> supportedDeviceFilters();

} // namespace vantrel
