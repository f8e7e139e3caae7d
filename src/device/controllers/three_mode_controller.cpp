/*
 * Queries and writes here pair a frame builder with a decoder and go out through the DeviceBase
 * the controller refers to. The sleep-time write uses the same decoder as the read, so both yield
 * the same record; the mode name is a plain lookup that sends nothing.
 */
#include "device/controllers/three_mode_controller.h"

#include "device/controllers/echoed_write.h"
#include "device/device_base.h"
#include "protocol/three_mode_protocol.h"

namespace vantrel {

namespace tm = threeModeProtocol;

QCoro::Task<ThreeModeInfo> ThreeModeController::getBasicInfo() {
    co_return co_await m_base.sendProtocol(tm::getBasicInfo(), tm::getBasicInfoData);
}

QCoro::Task<ThreeModeSleepTime> ThreeModeController::setSleepTime(std::uint32_t shallow,
                                                                  std::uint32_t deep) {
    co_return co_await sendEchoedWrite(m_base, tm::setSleepTime(shallow, deep),
                                       tm::getSleepTimeData, "wireless sleep times");
}

QCoro::Task<ThreeModeSleepTime> ThreeModeController::getSleepTime() {
    co_return co_await m_base.sendProtocol(tm::getSleepTime(), tm::getSleepTimeData);
}

std::string ThreeModeController::getModeName(int mode) {
    return tm::getModeName(mode);
}

} // namespace vantrel
