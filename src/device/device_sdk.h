#pragma once

#include "device/controllers/device_controller.h"
#include "device/device_base.h"

#include <QObject>

#include <memory>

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
    DeviceController& deviceController() { return *m_deviceController; }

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

private:
    std::unique_ptr<DeviceBase> m_deviceBase;
    std::unique_ptr<DeviceController> m_deviceController;
};

std::vector<HidFilter> supportedDeviceFilters();

} // namespace vantrel
