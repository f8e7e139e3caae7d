#pragma once

// The part every virtual keyboard connection shares (in-process, socket): one plug-in of a
// keyboard. Once the keyboard leaves, the object stays closed for good; the keyboard comes back
// as a new object.

#include "device/transport/hid_transport.h"

namespace vantrel {

class PluggedHidDevice : public HidDevice {
    Q_OBJECT
public:
    HidDeviceInfo info() const override { return m_info; }
    bool isOpen() const override { return m_open; }
    // Opens while the keyboard is present and its connection can carry reports.
    bool open() override;
    void close() override { m_open = false; }

    bool isPresent() const { return m_present; }
    // The keyboard left: the object closes and can never be opened again.
    void markUnplugged();
    // Emits an input report now, if the device is still open.
    void receive(quint8 reportId, const QByteArray& data, qint64 timeMs);

protected:
    explicit PluggedHidDevice(HidDeviceInfo info) : m_info(std::move(info)) {}

    // False while the connection behind the object cannot carry reports.
    virtual bool linkUsable() const { return true; }

    HidDeviceInfo m_info;

private:
    bool m_open = false;
    bool m_present = true;
};

} // namespace vantrel
