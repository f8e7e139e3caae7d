/*
 * Offers simulated keyboards as HID devices inside the same process. Each keyboard added gets a
 * Slot, which acts as its host: output reports go straight from InProcessHidDevice::sendReport to
 * the keyboard, and its answers come back through Slot::deliver after a delay on the shared clock.
 * Unplugging discards the device object while the keyboard lives on, and plugging in creates a new
 * one. Connection signals are sent only after startWatching(), but presentDevices() lists plugged
 * keyboards at any time.
 */
#include "device/inprocess/in_process_backend.h"

#include "protocol/error.h"

#include <algorithm>

namespace vantrel {

namespace {

HidDeviceInfo infoOf(const sim::Descriptor& descriptor, const QString& path) {
    HidDeviceInfo info;
    info.vendorId = descriptor.vendorId;
    info.productId = descriptor.productId;
    info.productName = QString::fromStdString(descriptor.productName);
    info.serialNumber = QString::fromStdString(descriptor.serial);
    // The order of the descriptor's collections is kept, and it matters: HidService takes a
    // device's usage page from the first one.
    for (const auto& c : descriptor.collections)
        info.collections.append(HidCollection{c.usagePage, c.usage});
    info.path = path;
    return info;
}

} // namespace

// The host side of one keyboard: carries its reports over the link clock and hands out a new
// device object on every plug-in. Timers capture it weakly, so a backend that goes away while
// reports are still on their way leaves nothing dangling.
class InProcessBackend::Slot final : public sim::KeyboardHost,
                                     public std::enable_shared_from_this<Slot> {
public:
    Slot(InProcessBackend& backend, const sim::Model& model)
        : m_backend(backend), m_keyboard(std::make_shared<sim::VirtualKeyboard>(model)) {}
    // Callers may hold the keyboard longer than this slot exists, so the keyboard's raw host
    // pointer has to be cleared here.
    ~Slot() override { m_keyboard->attach(nullptr); }

    const std::shared_ptr<sim::VirtualKeyboard>& keyboard() const { return m_keyboard; }
    const std::shared_ptr<InProcessHidDevice>& device() const { return m_device; }

    std::int64_t nowMs() const override { return m_backend.m_clock.nowMs(); }

    void deliver(std::uint8_t reportId, Bytes data, std::int64_t delayMs) override {
        // Bound to the device object of this moment: a report still on its way when the
        // keyboard leaves the bus is lost with that object.
        std::weak_ptr<InProcessHidDevice> target = m_device;
        auto bytes = QByteArray(reinterpret_cast<const char*>(data.data()),
                                static_cast<qsizetype>(data.size()));
        Clock& clock = m_backend.m_clock;
        clock.schedule(delayMs, [target, reportId, bytes, &clock, alive = weak_from_this()] {
            // This check comes before the clock is touched. With the slot alive, the report still
            // needs its device object, so one sent while nothing was plugged in has an empty
            // target and is dropped.
            if (alive.expired())
                return;
            if (auto device = target.lock())
                device->receive(reportId, bytes, clock.nowMs());
        });
    }

    void unplug() override {
        if (!m_device)
            return;
        // The slot is emptied before anyone is told, so a listener that asks for presentDevices()
        // during the signal no longer finds the old device.
        auto old = std::exchange(m_device, nullptr);
        old->markUnplugged();
        if (m_backend.m_watching)
            emit m_backend.deviceDisconnected(old);
    }

    void plugIn() override {
        if (m_device)
            return;
        // The counter is shared by all keyboards and never goes back, so no path is used twice by
        // this backend. Plugging in A, then B, then A again gives sim:A:1, sim:B:2 and sim:A:3.
        const QString path = QStringLiteral("sim:%1:%2")
                                 .arg(QString::fromStdString(m_keyboard->state().model.name))
                                 .arg(++m_backend.m_plugCount);
        m_device = std::make_shared<InProcessHidDevice>(infoOf(m_keyboard->descriptor(), path),
                                                        m_keyboard);
        if (m_backend.m_watching)
            emit m_backend.deviceConnected(m_device);
    }

    void schedule(std::int64_t delayMs, std::function<void()> fn) override {
        m_backend.m_clock.schedule(delayMs, [fn = std::move(fn), alive = weak_from_this()] {
            if (!alive.expired())
                fn();
        });
    }

private:
    InProcessBackend& m_backend;
    std::shared_ptr<sim::VirtualKeyboard> m_keyboard;
    std::shared_ptr<InProcessHidDevice> m_device;
};

InProcessBackend::InProcessBackend(Clock& clock) : m_clock(clock) {}

// Clients may still hold device objects after the backend is gone. Marking them unplugged makes
// their later sends fail with KeyboardGone; no signal is sent.
InProcessBackend::~InProcessBackend() {
    for (const auto& slot : m_slots)
        if (slot->device())
            slot->device()->markUnplugged();
}

std::shared_ptr<sim::VirtualKeyboard> InProcessBackend::addKeyboard(const sim::Model& model) {
    // The slot must belong to a shared_ptr before it is attached, since its timers rely on
    // weak_from_this(). It is attached before plugging in, so the keyboard already has its host
    // when the device appears.
    auto slot = std::make_shared<Slot>(*this, model);
    m_slots.push_back(slot);
    slot->keyboard()->attach(slot.get());
    slot->plugIn();
    return slot->keyboard();
}

std::vector<std::shared_ptr<sim::VirtualKeyboard>> InProcessBackend::keyboards() const {
    std::vector<std::shared_ptr<sim::VirtualKeyboard>> result;
    for (const auto& slot : m_slots)
        result.push_back(slot->keyboard());
    return result;
}

HidDevicePtr InProcessBackend::deviceOf(const sim::VirtualKeyboard& keyboard) const {
    // A null result can mean two things: the keyboard is unplugged, or it does not belong to this
    // backend.
    for (const auto& slot : m_slots)
        if (slot->keyboard().get() == &keyboard)
            return slot->device();
    return nullptr;
}

std::vector<HidDevicePtr> InProcessBackend::presentDevices() {
    std::vector<HidDevicePtr> devices;
    for (const auto& slot : m_slots)
        if (slot->device())
            devices.push_back(slot->device());
    return devices;
}

void InProcessBackend::startWatching() {
    m_watching = true;
}

InProcessHidDevice::InProcessHidDevice(HidDeviceInfo info,
                                       std::weak_ptr<sim::VirtualKeyboard> keyboard)
    : PluggedHidDevice(std::move(info)), m_keyboard(std::move(keyboard)) {}

QString InProcessHidDevice::openError() const {
    return isPresent() ? QString() : QStringLiteral("%1 was unplugged").arg(m_info.path);
}

QCoro::Task<void> InProcessHidDevice::sendReport(quint8 reportId, QByteArray data) {
    if (!isPresent())
        throw Error(ErrorKind::KeyboardGone, m_info.path.toStdString() + ": device was unplugged");
    if (!isOpen())
        throw Error(ErrorKind::KeyboardGone, m_info.path.toStdString() + ": device is not open");
    // The device holds the keyboard weakly, so it can outlive it; a keyboard that is gone is
    // reported just like an unplugged one. The local pointer keeps it alive while it handles the
    // report.
    auto keyboard = m_keyboard.lock();
    if (!keyboard)
        throw Error(ErrorKind::KeyboardGone, m_info.path.toStdString() + ": device was unplugged");
    keyboard->receiveOutputReport(reportId, Bytes(data.begin(), data.end()));
    co_return;
}

} // namespace vantrel
