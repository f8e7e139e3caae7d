/*
 * Plays a HID device and its backend on the clock a test supplies. sendReport records an accepted
 * write, takes its answers from the script or else from the responder, and passes them to inject,
 * which schedules them as input reports. A device has to be opened before writes are accepted or
 * reports delivered, and the backend announces changes only once it is being watched.
 */
#include "support/fake_hid.h"

#include "device/completion.h"
#include "device/delay.h"
#include "protocol/error.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vantrel::test {

FakeHidDevice::FakeHidDevice(Clock& clock, HidDeviceInfo info)
    : m_clock(clock), m_info(std::move(info)) {}

FakeHidDevice::~FakeHidDevice() {
    // The scheduled callbacks hold this, so none may outlive the device.
    for (TimerId id : m_timers)
        m_clock.cancel(id);
}

bool FakeHidDevice::open() {
    if (m_gone)
        return false;
    m_open = true;
    return true;
}

void FakeHidDevice::inject(const Bytes& data, qint64 delayMs, quint8 reportId) {
    m_timers.push_back(m_clock.schedule(delayMs, [this, data, reportId] {
        // Checked on delivery, not when scheduling: a report still under way when the device
        // closes is dropped.
        if (m_open)
            emit inputReport(reportId,
                             QByteArray(reinterpret_cast<const char*>(data.data()),
                                        static_cast<int>(data.size())),
                             m_clock.nowMs());
    }));
}

void FakeHidDevice::expect(Bytes requestPrefix, std::vector<ScriptedAnswer> answers) {
    m_script.push_back(Expectation{std::move(requestPrefix), std::move(answers)});
}

QCoro::Task<void> FakeHidDevice::sendReport(quint8 reportId, QByteArray data) {
    Q_UNUSED(reportId);
    // The wait comes before the checks, so a device closed or unplugged meanwhile fails the write.
    if (m_writeDelay > 0)
        co_await delay(m_clock, m_writeDelay);
    if (!m_open || m_gone)
        throw Error("device is not open");
    // A refused write is neither recorded nor matched against the script, so a retry meets the
    // same expectation.
    if (m_refusals > 0) {
        --m_refusals;
        throw Error(m_refusalMessage);
    }
    Bytes written(data.begin(), data.end());
    m_writes.push_back(Written{m_clock.nowMs(), written});

    std::vector<ScriptedAnswer> answers;
    if (!m_script.empty()) {
        Expectation next = m_script.front();
        m_script.pop_front();
        // The size check keeps std::equal from reading past a short write.
        const bool matches = written.size() >= next.prefix.size() &&
                             std::equal(next.prefix.begin(), next.prefix.end(), written.begin());
        EXPECT_TRUE(matches) << "unexpected write";
        answers = next.answers;
    } else if (m_responder) {
        answers = m_responder(written);
    }
    // Delays all count from this write: answers with 5 and 8 ms arrive 3 ms apart.
    for (const auto& answer : answers)
        inject(answer.data, answer.delayMs);
}

std::shared_ptr<FakeHidDevice> FakeBackend::plug(HidDeviceInfo info) {
    auto device = std::make_shared<FakeHidDevice>(m_clock, std::move(info));
    m_devices.push_back(device);
    // Devices plugged in before watching starts are found through presentDevices() instead.
    if (m_watching)
        emit deviceConnected(device);
    return device;
}

std::shared_ptr<FakeHidDevice> FakeBackend::plugKeyboard(int usagePage, int productId) {
    HidDeviceInfo info;
    info.vendorId = 0x1CA6;
    info.productId = productId;
    info.productName = QStringLiteral("Test keyboard");
    info.collections = {HidCollection{usagePage, 1}};
    info.path = QStringLiteral("fake:%1").arg(m_devices.size());
    return plug(info);
}

void FakeBackend::unplug(const std::shared_ptr<FakeHidDevice>& device) {
    // The device is off the list, gone and closed before the signal, so a handler cannot find or
    // reopen it.
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), device), m_devices.end());
    device->setGone(true);
    device->close();
    if (m_watching)
        emit deviceDisconnected(device);
}

} // namespace vantrel::test
