/*
 * Reads and changes keyboard-wide settings, one exchange per call. Queries go straight to
 * DeviceBase::sendProtocol with the decoder for their answer. Most setters go through
 * sendEchoedWrite, which decodes both the request and the answer with the same function and throws
 * ErrorKind::Refused when they differ. The remaining operations hand their answer back unchecked,
 * so there the caller has to judge the result. No setting is stored here, and each read asks
 * again.
 */
#include "device/controllers/global_setting_controller.h"

#include "device/controllers/echoed_write.h"
#include "device/device_base.h"
#include "protocol/global_setting_protocol.h"

namespace vantrel {

namespace gs = globalSettingProtocol;

using namespace enums;

namespace {

// The answers of the operations whose answer is not decoded.
Bytes asReceived(const Bytes& answer) {
    return answer;
}

} // namespace

// The answer is decoded but not compared with `scope`; a caller that needs to know what was
// restored must look at the returned value. GFSParamSave works the same way.
QCoro::Task<GlobalSettingValue<RestoreScope>>
GlobalSettingController::GFSRestore(RestoreScope scope) {
    co_return co_await m_base.sendProtocol(gs::GFSRestore(scope), gs::GFSRestoreData);
}

QCoro::Task<GlobalSettingValue<SaveScope>> GlobalSettingController::GFSParamSave(SaveScope scope) {
    co_return co_await m_base.sendProtocol(gs::GFSParamSave(scope), gs::GFSParamSaveData);
}

QCoro::Task<GlobalMemberList<SystemType>> GlobalSettingController::getSystemTypeList() {
    co_return co_await m_base.sendProtocol(gs::getSystemTypeList(), gs::getSystemTypeListData);
}

// Uses the message of setSystemType in read mode, without a type argument, so one decoder serves
// both directions.
QCoro::Task<GlobalSettingValue<SystemType>> GlobalSettingController::getSystemType() {
    co_return co_await m_base.sendProtocol(gs::GFSSystemSetting(ListReadWrite::Read),
                                           gs::GFSSystemSettingData);
}

// The decoder reads the outgoing frame as well as the answer. Request and answer must therefore
// keep the same layout, or a write that succeeded would be taken for a refusal.
QCoro::Task<GlobalSettingValue<SystemType>>
GlobalSettingController::setSystemType(SystemType type) {
    co_return co_await sendEchoedWrite(m_base, gs::GFSSystemSetting(ListReadWrite::Write, type),
                                       gs::GFSSystemSettingData, "system type");
}

QCoro::Task<GlobalMemberList<ReportRateCode>> GlobalSettingController::GFSRateOfReturnList() {
    co_return co_await m_base.sendProtocol(gs::GFSRateOfReturnList(), gs::GFSRateOfReturnListData);
}

QCoro::Task<GlobalSettingValue<ReportRateCode>> GlobalSettingController::getRateOfReturn() {
    co_return co_await m_base.sendProtocol(gs::GFSRateOfReturn(ListReadWrite::Read),
                                           gs::GFSRateOfReturnData);
}

// Not a coroutine: it converts the enum to its byte and returns the other setter's task, so both
// ways of setting the rate share one echo check.
QCoro::Task<GlobalSettingValue<ReportRateCode>>
GlobalSettingController::setRateOfReturn(ReportRateCode rate) {
    return setRateOfReturnCode(valueOf(rate));
}

// Sends the same request as GFSRateOfReturnList but decodes it to plain numbers, so that rates
// without an enum member are kept and can be passed to setRateOfReturnCode.
QCoro::Task<std::vector<int>> GlobalSettingController::rateOfReturnCodes() {
    co_return co_await m_base.sendProtocol(gs::GFSRateOfReturnList(), gs::GFSRateOfReturnCodes);
}

// Takes the raw byte so that a listed rate without an enum member can still be written. The answer
// is compared in decoded form.
QCoro::Task<GlobalSettingValue<ReportRateCode>>
GlobalSettingController::setRateOfReturnCode(int code) {
    co_return co_await sendEchoedWrite(m_base, gs::GFSRateOfReturnCode(code),
                                       gs::GFSRateOfReturnData, "report rate");
}

QCoro::Task<GlobalMemberList<ConfigSlot>> GlobalSettingController::getConfigList() {
    co_return co_await m_base.sendProtocol(gs::getConfigList(), gs::getConfigListData);
}

QCoro::Task<GlobalSettingValue<ConfigSlot>> GlobalSettingController::getConfig() {
    co_return co_await m_base.sendProtocol(gs::GFSConfigSwitch(ListReadWrite::Read),
                                           gs::GFSConfigSwitchData);
}

// Completes normally only when the echo names the requested slot; otherwise the task fails and
// "profile" is the word used in the error text.
QCoro::Task<GlobalSettingValue<ConfigSlot>> GlobalSettingController::setConfig(ConfigSlot slot) {
    co_return co_await sendEchoedWrite(m_base, gs::GFSConfigSwitch(ListReadWrite::Write, slot),
                                       gs::GFSConfigSwitchData, "profile");
}

QCoro::Task<std::string> GlobalSettingController::getConfigName(ConfigSlot slot) {
    co_return co_await m_base.sendProtocol(gs::getConfigName(slot), gs::getConfigNameData);
}

// `name` is held by value in the coroutine frame. The answer is not compared with it, so
// completion alone does not prove that the name was stored; getConfigName can read it back.
QCoro::Task<Bytes> GlobalSettingController::setConfigName(ConfigSlot slot, std::string name) {
    co_return co_await m_base.sendProtocol(gs::setConfigName(slot, name), asReceived);
}

// Start and end are one message with opposite switch values. Nothing here remembers whether
// calibration is open, so pairing the two calls is up to the caller.
QCoro::Task<GlobalSettingValue<CalibrationSwitch>> GlobalSettingController::calibrationStart() {
    co_return co_await m_base.sendProtocol(gs::GFSCalibration(CalibrationSwitch::Open),
                                           gs::GFSCalibrationData);
}

QCoro::Task<GlobalSettingValue<CalibrationSwitch>> GlobalSettingController::calibrationEnd() {
    co_return co_await m_base.sendProtocol(gs::GFSCalibration(CalibrationSwitch::Close),
                                           gs::GFSCalibrationData);
}

QCoro::Task<AxisLibrary> GlobalSettingController::getAxisList(AxisLibraryScope scope) {
    co_return co_await m_base.sendProtocol(gs::getAxisList(scope), gs::getAxisListData);
}

// Has no echo check, unlike the setters built on sendEchoedWrite; getDefaultAxis is the way to
// confirm the change.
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

// The read's decoder also fits the write's request and echo. If 10 is asked for and the echo holds
// 5, the task fails with "The keyboard did not take the lighting sleep time 10: it reports 5."
QCoro::Task<int> GlobalSettingController::setLightingSleepTime(int minutes) {
    co_return co_await sendEchoedWrite(m_base, gs::setLightingSleepTime(minutes),
                                       gs::getLightingSleepTimeData, "lighting sleep time");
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

// Compares with the default std::equal_to, so the echo must equal the requested colour under
// ShellColor's own operator==.
QCoro::Task<ShellColor> GlobalSettingController::setDeviceShellColor(ShellColor color) {
    co_return co_await sendEchoedWrite(m_base, gs::setDeviceShellColor(color),
                                       gs::getDeviceShellColorData, "case colour");
}

} // namespace vantrel
