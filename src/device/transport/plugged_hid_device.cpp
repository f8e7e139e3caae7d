/*
 * Keeps two flags for one plug-in: markUnplugged() clears m_present, which nothing sets again, so
 * open() fails from then on and receive() drops reports.
 */
#include "device/transport/plugged_hid_device.h"

namespace vantrel {

bool PluggedHidDevice::open() {
    if (!m_present || !linkUsable())
        return false;
    m_open = true;
    return true;
}

void PluggedHidDevice::markUnplugged() {
    m_present = false;
    m_open = false;
}

void PluggedHidDevice::receive(quint8 reportId, const QByteArray& data, qint64 timeMs) {
    if (m_open)
        emit inputReport(reportId, data, timeMs);
}

} // namespace vantrel
