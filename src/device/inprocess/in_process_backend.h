#pragma once

// Virtual keyboards in this process: each one is a sim::VirtualKeyboard reached through a
// HidDevice whose timing runs on the link clock, so tests drive whole flows in virtual time and
// the desktop program can offer a keyboard without hardware.

#include "device/clock.h"
#include "device/transport/hid_transport.h"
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

// One plug-in of a virtual keyboard. Once its keyboard is unplugged the object stays dead; the
// keyboard comes back as a new object.
class InProcessHidDevice final : public HidDevice {
    Q_OBJECT
public:
    InProcessHidDevice(HidDeviceInfo info, std::weak_ptr<sim::VirtualKeyboard> keyboard);

    HidDeviceInfo info() const override { return m_info; }
    bool isOpen() const override { return m_open; }
    bool open() override;
    QString openError() const override;
    void close() override { m_open = false; }
    QCoro::Task<void> sendReport(quint8 reportId, QByteArray data) override;

    bool isPresent() const { return m_present; }
    // The keyboard left the bus: the object closes and can never be opened again.
    void markUnplugged();
    // Emits an input report now, if the device is still open.
    void receive(quint8 reportId, const QByteArray& data, qint64 timeMs);

private:
    HidDeviceInfo m_info;
    std::weak_ptr<sim::VirtualKeyboard> m_keyboard;
    bool m_open = false;
    bool m_present = true;
};

} // namespace vantrel
