/*
 * Lists the machine's HID devices and turns successive listings into plug and unplug signals. A
 * listing is grouped by path and passed through adopt(), which reuses the object of a path found
 * in the previous listing, so an object's identity stands for one plug-in. applyChanges() compares
 * those objects with m_announced, which is kept apart from m_devices so that a presentDevices()
 * call between two steps does not swallow a notice. Steps are triggered by udev where its monitor
 * is valid, otherwise by a clock timer.
 */
#include "device/transport/hidapi_backend.h"

#include "device/transport/hidapi_device.h"
#include "device/transport/udev_monitor.h"

#include <algorithm>
#include <hidapi/hidapi.h>
#include <utility>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace vantrel {

namespace {

// Where there is no udev, how often the device list is compared with the previous one.
constexpr qint64 kPollIntervalMs = 1000;

QString wideText(const wchar_t* text) {
    return text ? QString::fromWCharArray(text) : QString();
}

std::vector<HidDeviceInfo> enumerate() {
    std::vector<HidDeviceInfo> entries;
    std::lock_guard lock(hidapiGlobalMutex());
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* it = list; it; it = it->next) {
        HidDeviceInfo entry;
        entry.vendorId = it->vendor_id;
        entry.productId = it->product_id;
        entry.productName = wideText(it->product_string);
        entry.serialNumber = wideText(it->serial_number);
        entry.path = QString::fromLocal8Bit(it->path);
        entry.collections.append({it->usage_page, it->usage});
        entries.push_back(std::move(entry));
    }
    // The strings were copied into Qt types above, so entries holds nothing that points into the
    // freed list.
    hid_free_enumeration(list);
    return groupByPath(entries);
}

bool contains(const std::vector<HidDevicePtr>& devices, const HidDevicePtr& device) {
    // Compares pointers, not paths: a new object at an old path counts as another device.
    return std::find(devices.begin(), devices.end(), device) != devices.end();
}

} // namespace

std::vector<HidDeviceInfo> groupByPath(const std::vector<HidDeviceInfo>& entries) {
    std::vector<HidDeviceInfo> devices;
    for (const auto& entry : entries) {
        auto same = std::find_if(devices.begin(), devices.end(),
                                 [&](const HidDeviceInfo& d) { return d.path == entry.path; });
        // The first entry of a path supplies ids and names. Its collections are cleared and added
        // again below so that they pass the same filter: entries A 1/6, A 1/6, A 0/0 and B 12/1
        // give A with 1/6 and B with 12/1.
        if (same == devices.end()) {
            devices.push_back(entry);
            devices.back().collections.clear();
            same = std::prev(devices.end());
        }
        for (const auto& c : entry.collections) {
            // 0/0 is what hidapi reports when it could not read the descriptor: no collection.
            const bool unknown = c.usagePage == 0 && c.usage == 0;
            const bool seen = std::any_of(
                same->collections.begin(), same->collections.end(), [&](const HidCollection& s) {
                    return s.usagePage == c.usagePage && s.usage == c.usage;
                });
            if (!unknown && !seen)
                same->collections.append(c);
        }
    }
    return devices;
}

HidapiBackend::HidapiBackend(Clock& clock) : m_clock(clock) {
    std::lock_guard lock(hidapiGlobalMutex());
    m_available = hid_init() == 0;
    // hid_exit is never called: it would pull the library from under devices still open
    // elsewhere in the process, and the process ends soon after the backend anyway.
}

HidapiBackend::~HidapiBackend() {
    // The scheduled callback captures this, so it must not outlive the backend.
    if (m_pollTimer)
        m_clock.cancel(m_pollTimer);
}

std::vector<HidDevicePtr> HidapiBackend::presentDevices() {
    if (!m_available)
        return {};
    return adopt(enumerate());
}

std::vector<HidDevicePtr> HidapiBackend::accessibleDevices() {
    // Nodes filtered out below stay in m_devices and keep their object if they become accessible
    // while still plugged in.
    auto devices = presentDevices();
#ifdef Q_OS_LINUX
    // Only nodes this user may open; the others need the udev rule first.
    std::erase_if(devices, [](const HidDevicePtr& d) {
        return ::access(d->info().path.toLocal8Bit().constData(), R_OK | W_OK) != 0;
    });
#endif
    return devices;
}

std::vector<HidDevicePtr> HidapiBackend::adopt(const std::vector<HidDeviceInfo>& present) {
    std::vector<std::shared_ptr<HidapiDevice>> devices;
    for (const auto& info : present) {
        // Searches the previous listing only, so the new one should name each path once, as
        // groupByPath() ensures; a repeated new path would get two objects.
        auto known = std::find_if(m_devices.begin(), m_devices.end(),
                                  [&](const auto& d) { return d->info().path == info.path; });
        devices.push_back(known != m_devices.end() ? *known : std::make_shared<HidapiDevice>(info));
    }
    m_devices = std::move(devices);
    return {m_devices.begin(), m_devices.end()};
}

void HidapiBackend::applyChanges(const std::vector<HidDeviceInfo>& present) {
    const auto now = adopt(present);
    // m_announced is replaced before any signal, so a nested step started by a listener does not
    // report the same change twice.
    const auto before = std::exchange(m_announced, now);
    // Listeners may list devices again while being told; work from the copies above.
    for (const auto& device : before) {
        if (!contains(now, device))
            emit deviceDisconnected(device);
    }
    for (const auto& device : now) {
        if (!contains(before, device))
            emit deviceConnected(device);
    }
}

void HidapiBackend::startWatching() {
    if (!m_available || m_monitor || m_pollTimer)
        return;
    // The baseline: devices already plugged in are not announced.
    m_announced = presentDevices();
    m_monitor = new UdevMonitor("hidraw", this);
    if (m_monitor->isValid()) {
        connect(m_monitor, &UdevMonitor::changed, this, &HidapiBackend::refresh);
        return;
    }
    schedulePoll();
}

void HidapiBackend::refresh() {
    applyChanges(enumerate());
}

void HidapiBackend::schedulePoll() {
    // Each run arms the next after its listing is done, and m_pollTimer then holds the id the
    // destructor has to cancel.
    m_pollTimer = m_clock.schedule(kPollIntervalMs, [this] {
        refresh();
        schedulePoll();
    });
}

} // namespace vantrel
