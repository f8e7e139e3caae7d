/*
 * Turns the backend's plug and unplug signals into UsbChangeEvent reports on the bound core. A
 * vendor device that arrives is first passed to the core's reconnection, and the event goes out
 * only once that has finished. The monitoring and upgrade flags then decide whether the event
 * keeps its plain type or gets an "isUpgrading_" one. Until bindToDeviceBase() is called, events
 * are dropped.
 */
#include "device/device_monitor.h"

#include "device/device_base.h"

#include <algorithm>

namespace vantrel {

namespace {
const QString kConnect = QStringLiteral("connect");
const QString kDisconnect = QStringLiteral("disconnect");
} // namespace

DeviceMonitor::DeviceMonitor(HidBackend& backend, QObject* parent)
    : QObject(parent), m_backend(backend) {}

void DeviceMonitor::startMonitoring() {
    m_shouldMonitor = true;
    // The signals stay connected after stopMonitoring(), so connecting again would handle each
    // change twice. With the backend unavailable, m_hasMonitored stays false and a later call can
    // still connect.
    if (m_hasMonitored || !m_backend.isAvailable())
        return;
    m_hasMonitored = true;
    connect(&m_backend, &HidBackend::deviceConnected, this,
            [this](const HidDevicePtr& device) { onConnect(device); });
    connect(&m_backend, &HidBackend::deviceDisconnected, this,
            [this](const HidDevicePtr& device) { onDisconnect(device); });
    m_backend.startWatching();
}

void DeviceMonitor::bindToDeviceBase(DeviceBase& core) {
    m_core = &core;
    m_usage = core.usage();
    m_usagePage = core.usagePage();
}

void DeviceMonitor::report(const UsbChangeEvent& event) {
    if (m_core)
        m_core->events().usbChange.publish(event);
}

bool DeviceMonitor::carriesVendorCollection(const HidDevicePtr& device) const {
    return hasCollection(device->info(), m_usage, m_usagePage);
}

QCoro::Task<void> DeviceMonitor::onConnect(HidDevicePtr device) {
    const bool vendor = carriesVendorCollection(device);
    std::optional<bool> reconnect;
    if (vendor) {
        m_device = device;
        if (m_core)
            reconnect = co_await m_core->reconnection(device, m_core->id(), m_isUpgrading);
    }

    UsbChangeEvent event{device, kConnect, std::nullopt, std::nullopt};
    // With m_isUpgrading set, a vendor device is reported as "isUpgrading_connect", while any
    // other device stays "connect" with no reconnect value.
    if (m_shouldMonitor && !m_isUpgrading) {
        if (vendor)
            event.reconnect = reconnect.value_or(false);
    } else if (vendor) {
        event.type = QStringLiteral("isUpgrading_connect");
        event.reconnect = reconnect.value_or(false);
        event.updateFail = m_isUpgradingAfterBoot;
        m_isUpgradingAfterBoot = false;
    }
    report(event);
}

void DeviceMonitor::onDisconnect(HidDevicePtr device) {
    UsbChangeEvent event{device, kDisconnect, std::nullopt, std::nullopt};
    // The after-boot flag is only read here; the vendor connect that follows reports it too and
    // then clears it.
    if (!(m_shouldMonitor && !m_isUpgrading) && carriesVendorCollection(device)) {
        event.type = QStringLiteral("isUpgrading_disconnect");
        event.updateFail = m_isUpgradingAfterBoot;
    }
    report(event);
}

} // namespace vantrel
