#pragma once

#include "protocol/device_protocol.h"

#include <QCoro/QCoroTask>

namespace vantrel {

class DeviceBase;

// Who the keyboard is: protocol version, identity and feature set.
class DeviceController {
public:
    explicit DeviceController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<ProtocolVersion> getDeviceProtocol();
    QCoro::Task<DeviceIdentity> getDevicesInfo();
    QCoro::Task<DeviceFeatureSet> getDeviceFeature();

private:
    DeviceBase& m_base;
};

} // namespace vantrel
