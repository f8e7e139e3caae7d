#include "device/controllers/global_setting_controller.h"

#include "device/device_base.h"
#include "protocol/global_setting_protocol.h"

namespace vantrel {

namespace gs = globalSettingProtocol;

namespace {

// The answers of the operations whose answer is not decoded.
Bytes asReceived(const Bytes& answer) {
    return answer;
}

std::optional<std::string_view> viewOf(const std::optional<std::string>& value) {
    if (!value)
        return std::nullopt;
    return std::string_view(*value);
}

} // namespace

QCoro::Task<GlobalSettingValue> GlobalSettingController::GFSRestore(std::string scope) {
    co_return co_await m_base.sendProtocol(gs::GFSRestore(scope), gs::GFSRestoreData);
}

QCoro::Task<GlobalSettingValue> GlobalSettingController::GFSParamSave(std::string scope) {
    co_return co_await m_base.sendProtocol(gs::GFSParamSave(scope), gs::GFSParamSaveData);
}

QCoro::Task<GlobalNameList> GlobalSettingController::getSystemTypeList() {
    co_return co_await m_base.sendProtocol(gs::getSystemTypeList(), gs::getSystemTypeListData);
}

QCoro::Task<GlobalSettingValue>
GlobalSettingController::GFSSystemSetting(std::string mode, std::optional<std::string> type) {
    co_return co_await m_base.sendProtocol(gs::GFSSystemSetting(mode, viewOf(type)),
                                           gs::GFSSystemSettingData);
}

QCoro::Task<GlobalNameList> GlobalSettingController::GFSRateOfReturnList() {
    co_return co_await m_base.sendProtocol(gs::GFSRateOfReturnList(), gs::GFSRateOfReturnListData);
}

QCoro::Task<GlobalSettingValue>
GlobalSettingController::GFSRateOfReturn(std::string mode, std::optional<std::string> rate) {
    co_return co_await m_base.sendProtocol(gs::GFSRateOfReturn(mode, viewOf(rate)),
                                           gs::GFSRateOfReturnData);
}

QCoro::Task<GlobalNameList> GlobalSettingController::getConfigList() {
    co_return co_await m_base.sendProtocol(gs::getConfigList(), gs::getConfigListData);
}

QCoro::Task<GlobalSettingValue>
GlobalSettingController::GFSConfigSwitch(std::string mode, std::optional<std::string> slot) {
    co_return co_await m_base.sendProtocol(gs::GFSConfigSwitch(mode, viewOf(slot)),
                                           gs::GFSConfigSwitchData);
}

QCoro::Task<std::string> GlobalSettingController::getConfigName(std::string slot) {
    co_return co_await m_base.sendProtocol(gs::getConfigName(slot), gs::getConfigNameData);
}

QCoro::Task<Bytes> GlobalSettingController::setConfigName(std::string slot, std::string name) {
    co_return co_await m_base.sendProtocol(gs::setConfigName(slot, name), asReceived);
}

QCoro::Task<GlobalSettingValue>
GlobalSettingController::GFSCalibration(std::string calibrationSwitch) {
    co_return co_await m_base.sendProtocol(gs::GFSCalibration(calibrationSwitch),
                                           gs::GFSCalibrationData);
}

QCoro::Task<AxisLibrary> GlobalSettingController::getAxisList(std::string scope) {
    co_return co_await m_base.sendProtocol(gs::getAxisList(scope), gs::getAxisListData);
}

QCoro::Task<Bytes> GlobalSettingController::setDefaultAxis(int axis) {
    co_return co_await m_base.sendProtocol(gs::setDefaultAxis(axis), asReceived);
}

QCoro::Task<Bytes> GlobalSettingController::getDefaultAxis() {
    co_return co_await m_base.sendProtocol(gs::getDefaultAxis(), asReceived);
}

QCoro::Task<LightingAreas> GlobalSettingController::getLightingArea() {
    co_return co_await m_base.sendProtocol(gs::getLightingArea(), gs::getLightingAreaData);
}

QCoro::Task<int> GlobalSettingController::getDoubleLighting() {
    co_return co_await m_base.sendProtocol(gs::getDoubleLighting(), gs::getDoubleLightingData);
}

QCoro::Task<int> GlobalSettingController::getSpecialLighting() {
    co_return co_await m_base.sendProtocol(gs::getSpecialLighting(), gs::getSpecialLightingData);
}

QCoro::Task<int> GlobalSettingController::getLightingSleepTime() {
    co_return co_await m_base.sendProtocol(gs::getLightingSleepTime(),
                                           gs::getLightingSleepTimeData);
}

QCoro::Task<int> GlobalSettingController::setLightingSleepTime(int minutes) {
    co_return co_await m_base.sendProtocol(gs::setLightingSleepTime(minutes),
                                           gs::getLightingSleepTimeData);
}

QCoro::Task<MacroSpaceInfo> GlobalSettingController::getMacroSpaceInfo() {
    co_return co_await m_base.sendProtocol(gs::getMacroSpaceInfo(), gs::getMacroSpaceInfoData);
}

QCoro::Task<RtPrecision> GlobalSettingController::getRtPrecision() {
    co_return co_await m_base.sendProtocol(gs::getRtPrecision(), gs::getRtPrecisionData);
}

QCoro::Task<ShellColor> GlobalSettingController::getDeviceShellColor() {
    co_return co_await m_base.sendProtocol(gs::getDeviceShellColor(), gs::getDeviceShellColorData);
}

QCoro::Task<ShellColor> GlobalSettingController::setDeviceShellColor(ShellColor color) {
    co_return co_await m_base.sendProtocol(gs::setDeviceShellColor(color),
                                           gs::getDeviceShellColorData);
}

} // namespace vantrel
