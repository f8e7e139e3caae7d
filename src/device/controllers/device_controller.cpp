/*
 * Each query is one exchange through the shared DeviceBase: the protocol module builds the request
 * and its paired decoder turns the answer into the typed result. No result is kept here, so a
 * repeated call sends the request again.
 */
#include "device/controllers/device_controller.h"

#include "device/device_base.h"

namespace vantrel {

QCoro::Task<ProtocolVersion> DeviceController::getDeviceProtocol() {
    co_return co_await m_base.sendProtocol(deviceProtocol::getDeviceProtocol(),
                                           deviceProtocol::getDeviceProtocolData);
}

QCoro::Task<DeviceIdentity> DeviceController::getDevicesInfo() {
    co_return co_await m_base.sendProtocol(deviceProtocol::getDeviceInfo(),
                                           deviceProtocol::getDeviceInfoData);
}

QCoro::Task<DeviceFeatureSet> DeviceController::getDeviceFeature() {
    co_return co_await m_base.sendProtocol(deviceProtocol::getDeviceFeature(),
                                           deviceProtocol::getDeviceFeatureData);
}

} // namespace vantrel
