#include "device/device_sdk.h"

#include "protocol/supported_devices.h"

namespace vantrel {

std::vector<HidFilter> supportedDeviceFilters() {
    std::vector<HidFilter> filters;
    for (const auto& d : supportedDevices())
        filters.push_back(HidFilter{d.vendorId, d.productId, d.usagePage, d.usage});
    return filters;
}

DeviceSdk::DeviceSdk(HidBackend& backend, Clock& clock, QObject* parent)
    : DeviceSdk(backend, clock, supportedDeviceFilters(), parent) {}

DeviceSdk::DeviceSdk(HidBackend& backend, Clock& clock, std::vector<HidFilter> configs,
                     QObject* parent)
    : QObject(parent), m_deviceBase(std::make_unique<DeviceBase>(
                           backend, clock, std::move(configs), std::vector<int>{kUsage},
                           std::vector<int>{kUsagePageWired, kUsagePageReceiver})) {
    m_higherKeyController = std::make_unique<HigherKeyController>(*m_deviceBase);
    m_deviceController = std::make_unique<DeviceController>(*m_deviceBase);
    m_keyController = std::make_unique<KeyController>(*m_deviceBase);
    // Lighting: the controller, and the decoders of the lighting reports.
    m_lightingController = std::make_unique<LightingController>(*m_deviceBase);
    installLightingEventDecoders(*m_deviceBase);
    m_globalSettingController = std::make_unique<GlobalSettingController>(*m_deviceBase);
    m_performanceController = std::make_unique<PerformanceController>(*m_deviceBase);
    m_macroController = std::make_unique<MacroController>(*m_deviceBase);
    // Screen, voice and haptics.
    m_displayerController = std::make_unique<DisplayerController>(*m_deviceBase);
    m_voiceController = std::make_unique<VoiceController>(*m_deviceBase);
    m_touchController = std::make_unique<TouchController>(*m_deviceBase);
    // Firmware upgrade, wireless and gamepad.
    m_handleController = std::make_unique<HandleController>(*m_deviceBase);
    m_systemController = std::make_unique<SystemController>(*m_deviceBase);
    m_threeModeController = std::make_unique<ThreeModeController>(*m_deviceBase);
}

DeviceSdk::~DeviceSdk() = default;

// Each operation forwards to one controller operation, with the fixed arguments of its name.

QCoro::Task<std::vector<KeyLayoutStyleEntry>> DeviceSdk::getKeyLayoutStyle(int row) {
    return m_keyController->getKeyLayoutStyle(row);
}
QCoro::Task<KeyLayoutRow> DeviceSdk::getKeyLayout(int layer, int row) {
    return m_keyController->getKeyLayout(layer, row);
}
QCoro::Task<KeyLayoutRow> DeviceSdk::setKeyLayout(int layer, int row, std::vector<int> keycodes) {
    return m_keyController->setKeyLayout(layer, row, std::move(keycodes));
}
QCoro::Task<KeyCodeRecord> DeviceSdk::getKeyCode(int layer, int row, int col) {
    return m_keyController->getKeyCode(layer, row, col);
}
QCoro::Task<KeyCodeRecord> DeviceSdk::setKeyCode(int layer, int row, int col, int keycode) {
    return m_keyController->setKeyCode(layer, row, col, keycode);
}
QCoro::Task<KeyLayoutDefaultRow> DeviceSdk::getDefaultKeyLayout(int system, int fn, int row) {
    return m_keyController->getDefaultKeyLayout(system, fn, row);
}

QCoro::Task<TravelRecord> DeviceSdk::getPerformance(int row, int col) {
    return m_performanceController->getPerformance(row, col);
}
QCoro::Task<TravelRecord> DeviceSdk::setPerformance(int row, int col, TravelRecord record) {
    return m_performanceController->setPerformance(row, col, record);
}
QCoro::Task<AxisDataRecord> DeviceSdk::getADCSample(int row) {
    return m_performanceController->getADC(row);
}
QCoro::Task<AxisDataRecord> DeviceSdk::getRoute(int row) {
    return m_performanceController->getRoute(row);
}
QCoro::Task<AxisDataRecord> DeviceSdk::getCalibrationStatus(int row) {
    return m_performanceController->getCalibrationStatus(row);
}
QCoro::Task<AxisDataRecord> DeviceSdk::getKeyStatus(int row) {
    return m_performanceController->getKeyStatus(row);
}

QCoro::Task<std::optional<HigherKeyRecord>> DeviceSdk::getHigherKey(int row, int col) {
    return m_higherKeyController->getHigherKey(row, col);
}
QCoro::Task<HigherKeyRecord> DeviceSdk::setHigherKeyNONE(int row, int col) {
    return m_higherKeyController->setHigherKeyNONE(row, col);
}
QCoro::Task<HigherKeyRecord> DeviceSdk::setHigherKeyDKS(int row, int col, HigherKeyDks data) {
    return m_higherKeyController->setHigherKeyDKS(row, col, data);
}
QCoro::Task<HigherKeyRecord> DeviceSdk::setHigherKeyMPT(int row, int col, HigherKeyMpt data) {
    return m_higherKeyController->setHigherKeyMPT(row, col, data);
}
QCoro::Task<HigherKeyRecord> DeviceSdk::setHigherKeyMT(int row, int col, HigherKeyMt data) {
    return m_higherKeyController->setHigherKeyMT(row, col, data);
}
QCoro::Task<HigherKeyRecord> DeviceSdk::setHigherKeyTGL(int row, int col, HigherKeyTgl data) {
    return m_higherKeyController->setHigherKeyTGL(row, col, data);
}
QCoro::Task<HigherKeyRecord> DeviceSdk::setHigherKeyEND(int row, int col, HigherKeyEnd data) {
    return m_higherKeyController->setHigherKeyEND(row, col, data);
}
QCoro::Task<SocdWriteResults> DeviceSdk::setHigherKeySOCD(int row, int col, HigherKeySocd data) {
    return m_higherKeyController->setHigherKeySOCD(row, col, data);
}
QCoro::Task<HigherKeyRecord> DeviceSdk::setHigherKeyRS(int row, int col, HigherKeyRs data) {
    return m_higherKeyController->setHigherKeyRS(row, col, data);
}

QCoro::Task<MacroModeRecord> DeviceSdk::getMacroMode(int macroId) {
    return m_macroController->getMacroMode(macroId);
}
QCoro::Task<MacroModeRecord> DeviceSdk::setMacroMode(MacroModeRecord header) {
    return m_macroController->setMacroMode(header);
}
QCoro::Task<MacroPage> DeviceSdk::getMacroData(int macroId, int offset) {
    return m_macroController->getMacroData(macroId, offset);
}
QCoro::Task<MacroPage> DeviceSdk::setMacroData(int macroId, int offset,
                                               std::vector<MacroAction> actions) {
    return m_macroController->setMacroData(macroId, offset, std::move(actions));
}

QCoro::Task<GlobalSettingValue<enums::RestoreScope>>
DeviceSdk::GFSRestore(enums::RestoreScope scope) {
    return m_globalSettingController->GFSRestore(scope);
}
QCoro::Task<GlobalSettingValue<enums::SaveScope>> DeviceSdk::GFSParamSave(enums::SaveScope scope) {
    return m_globalSettingController->GFSParamSave(scope);
}
QCoro::Task<GlobalMemberList<enums::SystemType>> DeviceSdk::getSystemTypeList() {
    return m_globalSettingController->getSystemTypeList();
}
QCoro::Task<GlobalSettingValue<enums::SystemType>> DeviceSdk::getSystemType() {
    return m_globalSettingController->getSystemType();
}
QCoro::Task<GlobalSettingValue<enums::SystemType>>
DeviceSdk::setSystemType(enums::SystemType type) {
    return m_globalSettingController->setSystemType(type);
}
QCoro::Task<GlobalMemberList<enums::ReportRateCode>> DeviceSdk::getRateOfReturnList() {
    return m_globalSettingController->GFSRateOfReturnList();
}
QCoro::Task<GlobalSettingValue<enums::ReportRateCode>> DeviceSdk::getRateOfReturn() {
    return m_globalSettingController->getRateOfReturn();
}
QCoro::Task<GlobalSettingValue<enums::ReportRateCode>>
DeviceSdk::setRateOfReturn(enums::ReportRateCode rate) {
    return m_globalSettingController->setRateOfReturn(rate);
}
QCoro::Task<Bytes> DeviceSdk::setDefaultAxis(int axis) {
    return m_globalSettingController->setDefaultAxis(axis);
}
QCoro::Task<Bytes> DeviceSdk::getDefaultAxis() {
    return m_globalSettingController->getDefaultAxis();
}
QCoro::Task<GlobalMemberList<enums::ConfigSlot>> DeviceSdk::getConfigList() {
    return m_globalSettingController->getConfigList();
}
QCoro::Task<GlobalSettingValue<enums::ConfigSlot>> DeviceSdk::getConfig() {
    return m_globalSettingController->getConfig();
}
QCoro::Task<GlobalSettingValue<enums::ConfigSlot>> DeviceSdk::setConfig(enums::ConfigSlot slot) {
    return m_globalSettingController->setConfig(slot);
}
QCoro::Task<std::string> DeviceSdk::getConfigName(enums::ConfigSlot slot) {
    return m_globalSettingController->getConfigName(slot);
}
QCoro::Task<Bytes> DeviceSdk::setConfigName(enums::ConfigSlot slot, std::string name) {
    return m_globalSettingController->setConfigName(slot, std::move(name));
}
QCoro::Task<GlobalSettingValue<enums::CalibrationSwitch>> DeviceSdk::calibrationStart() {
    return m_globalSettingController->calibrationStart();
}
QCoro::Task<GlobalSettingValue<enums::CalibrationSwitch>> DeviceSdk::calibrationEnd() {
    return m_globalSettingController->calibrationEnd();
}
QCoro::Task<AxisLibrary> DeviceSdk::getAxisList() {
    return m_globalSettingController->getAxisList();
}
QCoro::Task<LightingAreas> DeviceSdk::getLightingArea() {
    return m_globalSettingController->getLightingArea();
}
QCoro::Task<int> DeviceSdk::getDoubleLighting() {
    return m_globalSettingController->getDoubleLighting();
}
QCoro::Task<int> DeviceSdk::getSpecialLighting() {
    return m_globalSettingController->getSpecialLighting();
}
QCoro::Task<int> DeviceSdk::getLightingSleepTime() {
    return m_globalSettingController->getLightingSleepTime();
}
QCoro::Task<int> DeviceSdk::setLightingSleepTime(int minutes) {
    return m_globalSettingController->setLightingSleepTime(minutes);
}
QCoro::Task<MacroSpaceInfo> DeviceSdk::getMacroSpaceInfo() {
    return m_globalSettingController->getMacroSpaceInfo();
}
QCoro::Task<RtPrecision> DeviceSdk::getRtPrecision() {
    return m_globalSettingController->getRtPrecision();
}
QCoro::Task<ShellColor> DeviceSdk::getDeviceShellColor() {
    return m_globalSettingController->getDeviceShellColor();
}
QCoro::Task<ShellColor> DeviceSdk::setDeviceShellColor(ShellColor color) {
    return m_globalSettingController->setDeviceShellColor(color);
}

} // namespace vantrel
