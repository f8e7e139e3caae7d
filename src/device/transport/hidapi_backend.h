#pragma once

// Real keyboards through hidapi (hidraw on Linux), with plug/unplug notices from udev where there
// is udev and from a once-a-second listing elsewhere.

#include "device/clock.h"
#include "device/transport/hid_transport.h"

#include <memory>
#include <vector>

namespace vantrel {

class HidapiDevice;
class UdevMonitor;

// hidapi lists one entry per top-level collection, several for one node when its descriptor has
// several; this merges entries with the same path into one device holding every collection, in
// the order the paths first appear.
std::vector<HidDeviceInfo> groupByPath(const std::vector<HidDeviceInfo>& entries);

class HidapiBackend final : public HidBackend {
    Q_OBJECT
public:
    explicit HidapiBackend(Clock& clock);
    ~HidapiBackend() override;

    bool isAvailable() const override { return m_available; }
    std::vector<HidDevicePtr> presentDevices() override;
    std::vector<HidDevicePtr> accessibleDevices() override;
    void startWatching() override;

    // Takes a listing as the devices now present: a path still present keeps its device object, a
    // new path gets a new one (also a path that left and came back). Yields the objects in listing
    // order. Public so the bookkeeping can be checked without hardware.
    std::vector<HidDevicePtr> adopt(const std::vector<HidDeviceInfo>& present);
    // The watcher's step: adopts the listing and notifies the objects that left, then those that
    // arrived, since the previous step.
    void applyChanges(const std::vector<HidDeviceInfo>& present);

private:
    void refresh();
    void schedulePoll();

    Clock& m_clock;
    bool m_available = false;
    std::vector<std::shared_ptr<HidapiDevice>> m_devices; // the last listing, in its order
    std::vector<HidDevicePtr> m_announced;                // what the watcher reported last
    UdevMonitor* m_monitor = nullptr;
    TimerId m_pollTimer = 0;
};

} // namespace vantrel
