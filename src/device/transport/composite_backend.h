#pragma once

// Several backends seen as one: the desktop program in demo mode offers the built-in virtual
// keyboard beside real ones, and the device link above needs only one backend.

#include "device/transport/hid_transport.h"

#include <vector>

namespace vantrel {

class CompositeBackend : public HidBackend {
    Q_OBJECT
public:
    // The parts are not owned; they must outlive this object.
    explicit CompositeBackend(std::vector<HidBackend*> parts, QObject* parent = nullptr);

    bool isAvailable() const override;
    std::vector<HidDevicePtr> presentDevices() override;
    std::vector<HidDevicePtr> accessibleDevices() override;
    void startWatching() override;

private:
    std::vector<HidBackend*> m_parts;
};

} // namespace vantrel
