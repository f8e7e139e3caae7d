/*
 * Assembles the keyboard stack: one DeviceBase built from the HID filters, and the controllers
 * that all share it. The core is created in the initializer list because every controller
 * constructor takes a reference to it. Commands from different controllers therefore pass through
 * the same link and its queues.
 */
#include "device/device_sdk.h"

#include "protocol/supported_devices.h"

namespace vantrel {

// Yields one filter per table row, in table order, with repeated rows kept.
std::vector<HidFilter> supportedDeviceFilters() {
    std::vector<HidFilter> filters;
    for (const auto& d : supportedDevices())
        filters.push_back(HidFilter{d.vendorId, d.productId, d.usagePage, d.usage});
    return filters;
}

DeviceSdk::DeviceSdk(HidBackend& backend, Clock& clock, QObject* parent)
    : DeviceSdk(backend, clock, supportedDeviceFilters(), parent) {}

// Custom filters replace only the device table; the usage and the two usage pages handed to the
// core stay fixed.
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
    // Lighting routes publish nothing until their decoders are set, so this belongs to
    // construction, before callers can subscribe.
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

// Members are destroyed in reverse declaration order, so the controllers go first and the core
// they refer to goes last.
DeviceSdk::~DeviceSdk() = default;

} // namespace vantrel
