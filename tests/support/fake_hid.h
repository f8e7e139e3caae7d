#pragma once

// A controllable HID device and backend for link tests: records writes with their times, answers
// by script, and lets a test inject reports at chosen virtual times.

#include "device/clock.h"
#include "device/transport/hid_transport.h"
#include "protocol/frame.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::test {

struct Written {
    qint64 time;
    Bytes data;
};

// One scripted answer: bytes and how long after the write they arrive.
struct ScriptedAnswer {
    Bytes data;
    qint64 delayMs = 0;
};

class FakeHidDevice : public HidDevice {
    Q_OBJECT
public:
    FakeHidDevice(Clock& clock, HidDeviceInfo info);
    ~FakeHidDevice() override;

    HidDeviceInfo info() const override { return m_info; }
    bool isOpen() const override { return m_open; }
    bool open() override;
    void close() override { m_open = false; }
    // A fake lives in its test's process only (tests run side by side with the same paths).
    bool sharedWithOtherPrograms() const override { return false; }
    QCoro::Task<void> sendReport(quint8 reportId, QByteArray data) override;

    // Input report from the keyboard after `delayMs` of virtual time.
    void inject(const Bytes& data, qint64 delayMs = 0, quint8 reportId = 0);

    // Strict script: each write must match the next expectation's first bytes (prefix), and is
    // answered with its answers. Unexpected writes fail the test.
    void expect(Bytes requestPrefix, std::vector<ScriptedAnswer> answers);
    // Answers every write with whatever the function returns (used instead of a strict script).
    void answerWith(std::function<std::vector<ScriptedAnswer>(const Bytes& written)> responder) {
        m_responder = std::move(responder);
    }
    bool scriptDone() const { return m_script.empty(); }

    const std::vector<Written>& writes() const { return m_writes; }
    // Writes take this long to be accepted (0: at once).
    void setWriteDelay(qint64 ms) { m_writeDelay = ms; }
    // The next `count` writes are refused with `message`.
    void refuseWrites(int count, std::string message = "device refused the write") {
        m_refusals = count;
        m_refusalMessage = std::move(message);
    }
    // The device left the bus: it cannot be opened again.
    void setGone(bool gone) { m_gone = gone; }

private:
    struct Expectation {
        Bytes prefix;
        std::vector<ScriptedAnswer> answers;
    };
    Clock& m_clock;
    HidDeviceInfo m_info;
    bool m_open = false;
    bool m_gone = false;
    qint64 m_writeDelay = 0;
    int m_refusals = 0;
    std::string m_refusalMessage;
    std::vector<Written> m_writes;
    std::deque<Expectation> m_script;
    std::function<std::vector<ScriptedAnswer>(const Bytes&)> m_responder;
    std::vector<TimerId> m_timers;
};

class FakeBackend : public HidBackend {
    Q_OBJECT
public:
    explicit FakeBackend(Clock& clock) : m_clock(clock) {}

    bool isAvailable() const override { return m_available; }
    std::vector<HidDevicePtr> presentDevices() override { return m_devices; }
    void startWatching() override { m_watching = true; }

    // Plugs in a new device object (a wired vendor interface unless told otherwise).
    std::shared_ptr<FakeHidDevice> plug(HidDeviceInfo info);
    std::shared_ptr<FakeHidDevice> plugKeyboard(int usagePage = 0xFFB0, int productId = 0x3503);
    void unplug(const std::shared_ptr<FakeHidDevice>& device);
    void setAvailable(bool available) { m_available = available; }

private:
    Clock& m_clock;
    bool m_available = true;
    bool m_watching = false;
    std::vector<HidDevicePtr> m_devices;
};

} // namespace vantrel::test
