#pragma once

#include "device/transport/hid_transport.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

class DeviceBase;

// Payload of "usbChange": a device was plugged in or out. `type` is "connect", "disconnect",
// "isUpgrading_connect" or "isUpgrading_disconnect".
struct UsbChangeEvent {
    HidDevicePtr device;
    QString type;
    std::optional<bool> reconnect;
    std::optional<bool> updateFail;
};

// Watches plugging and unplugging for the whole program, reopens the selected keyboard after a
// change and reports every change as the core's "usbChange". Knows whether a firmware upgrade
// runs, because an upgrade makes the keyboard leave and come back as another device object.
class DeviceMonitor : public QObject {
    Q_OBJECT
public:
    explicit DeviceMonitor(HidBackend& backend, QObject* parent = nullptr);

    void startMonitoring();
    void stopMonitoring() { m_shouldMonitor = false; }
    void setUpgrading(bool flag) { m_isUpgrading = flag; }
    void setUpgradingAfterBoot(bool flag) { m_isUpgradingAfterBoot = flag; }
    bool isUpgrading() const { return m_isUpgrading; }
    bool isUpgradingAfterBoot() const { return m_isUpgradingAfterBoot; }
    bool shouldMonitor() const { return m_shouldMonitor; }

    // Takes over the core's usage values and reconnection, and reports changes on it as
    // "usbChange".
    void bindToDeviceBase(DeviceBase& core);

    QCoro::Task<void> onConnect(HidDevicePtr device);
    void onDisconnect(HidDevicePtr device);
    // The last connected device that carried the vendor collection.
    HidDevicePtr lastVendorDevice() const { return m_device; }

private:
    bool carriesVendorCollection(const HidDevicePtr& device) const;
    void report(const UsbChangeEvent& event);

    HidBackend& m_backend;
    DeviceBase* m_core = nullptr;
    bool m_shouldMonitor = false;
    bool m_hasMonitored = false;
    bool m_isUpgrading = false;
    bool m_isUpgradingAfterBoot = false;
    std::vector<int> m_usage{1};
    std::vector<int> m_usagePage{65456, 65408};
    HidDevicePtr m_device;
};

} // namespace vantrel
