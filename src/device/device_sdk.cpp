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
    : QObject(parent),
      m_deviceBase(std::make_unique<DeviceBase>(backend, clock, std::move(configs),
                                                std::vector<int>{kUsage},
                                                std::vector<int>{kUsagePageWired,
                                                                 kUsagePageReceiver})) {
    m_deviceController = std::make_unique<DeviceController>(*m_deviceBase);
}

DeviceSdk::~DeviceSdk() = default;

} // namespace vantrel
