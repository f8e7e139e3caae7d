/*
 * Turns libudev's device notices into the Qt signal changed(). The constructor builds context,
 * monitor and socket notifier in that order; a failing step stops there, leaving the notifier
 * null, which isValid() reports. Outside Linux the stubs leave it null too.
 */
#include "device/transport/udev_monitor.h"

#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <cstring>
#include <libudev.h>
#endif

namespace vantrel {

#ifdef Q_OS_LINUX

UdevMonitor::UdevMonitor(const char* subsystem, QObject* parent) : QObject(parent) {
    m_udev = udev_new();
    if (!m_udev)
        return;
    // "udev" rather than "kernel" events: they arrive after the rules ran, so a new node already
    // has the permissions the rules give it.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    // The filter goes in before receiving starts, so the socket does not queue notices of other
    // subsystems.
    if (!m_monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, subsystem, nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0)
        return;
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevMonitor::receive);
}

UdevMonitor::~UdevMonitor() {
    // The notifier watches the monitor's descriptor, so it goes before the unref that can close
    // it; QObject would delete this child only afterwards.
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

void UdevMonitor::receive() {
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    // The string belongs to `device`, so it is compared before the unref.
    const char* action = udev_device_get_action(device);
    const bool relevant =
        action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0);
    udev_device_unref(device);
    if (relevant)
        emit changed();
}

#else

UdevMonitor::UdevMonitor(const char*, QObject* parent) : QObject(parent) {}
UdevMonitor::~UdevMonitor() = default;
void UdevMonitor::receive() {}

#endif

} // namespace vantrel
