#pragma once

// Virtual keyboards in this process: each one is a sim::VirtualKeyboard reached through a
// HidDevice whose timing runs on the link clock, so tests drive whole flows in virtual time and
// the desktop program can offer a keyboard without hardware.

#include "device/clock.h"
#include "device/transport/hid_transport.h"
#include "device/transport/plugged_hid_device.h"
#include "sim/model.h"
#include "sim/virtual_keyboard.h"

#include <memory>
#include <vector>

namespace vantrel {

class InProcessHidDevice;

class InProcessBackend : public HidBackend {
    Q_OBJECT
public:
    explicit InProcessBackend(Clock& clock);
    ~InProcessBackend() override;

    // Creates a keyboard of that model and plugs it in (deviceConnected once watching started).
    std::shared_ptr<sim::VirtualKeyboard> addKeyboard(const sim::Model& model);
    std::vector<std::shared_ptr<sim::VirtualKeyboard>> keyboards() const;
    // The device object a keyboard is plugged in as now; null while it is unplugged.
    HidDevicePtr deviceOf(const sim::VirtualKeyboard& keyboard) const;

    std::vector<HidDevicePtr> presentDevices() override;
    void startWatching() override;

private:
    class Slot;

    Clock& m_clock;
    std::vector<std::shared_ptr<Slot>> m_slots;
    bool m_watching = false;
    int m_plugCount = 0;
};

// One plug-in of a virtual keyboard.
class InProcessHidDevice final : public PluggedHidDevice {
    Q_OBJECT
public:
    InProcessHidDevice(HidDeviceInfo info, std::weak_ptr<sim::VirtualKeyboard> keyboard);

    QString openError() const override;
    bool sharedWithOtherPrograms() const override { return false; }
    QCoro::Task<void> sendReport(quint8 reportId, QByteArray data) override;

private:
    std::weak_ptr<sim::VirtualKeyboard> m_keyboard;
};

} // namespace vantrel
