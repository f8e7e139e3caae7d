/*
 * Forwards the calls of one backend to several parts and joins their device lists in the order the
 * parts were given. Connect and disconnect signals of the parts are passed on as this object's
 * own, so a listener needs to connect only here.
 */
#include "device/transport/composite_backend.h"

#include <algorithm>

namespace vantrel {

CompositeBackend::CompositeBackend(std::vector<HidBackend*> parts, QObject* parent)
    : m_parts(std::move(parts)) {
    setParent(parent);
    for (HidBackend* part : m_parts) {
        connect(part, &HidBackend::deviceConnected, this, &HidBackend::deviceConnected);
        connect(part, &HidBackend::deviceDisconnected, this, &HidBackend::deviceDisconnected);
    }
}

bool CompositeBackend::isAvailable() const {
    return std::any_of(m_parts.begin(), m_parts.end(),
                       [](const HidBackend* part) { return part->isAvailable(); });
}

std::vector<HidDevicePtr> CompositeBackend::presentDevices() {
    std::vector<HidDevicePtr> all;
    for (HidBackend* part : m_parts) {
        // A part that is not available is left out of the list; the others still contribute.
        if (!part->isAvailable())
            continue;
        auto devices = part->presentDevices();
        all.insert(all.end(), devices.begin(), devices.end());
    }
    return all;
}

std::vector<HidDevicePtr> CompositeBackend::accessibleDevices() {
    std::vector<HidDevicePtr> all;
    for (HidBackend* part : m_parts) {
        if (!part->isAvailable())
            continue;
        auto devices = part->accessibleDevices();
        all.insert(all.end(), devices.begin(), devices.end());
    }
    return all;
}

// Unlike the device lists, this reaches every part, including those that are not available now.
void CompositeBackend::startWatching() {
    for (HidBackend* part : m_parts)
        part->startWatching();
}

} // namespace vantrel
