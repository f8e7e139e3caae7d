#pragma once

// A real keyboard interface reached through hidapi. hidapi is not thread-safe per device and
// closing a handle while another thread reads from it crashes, so each open device gets one I/O
// thread that owns the hid_device*: it opens it, reads with a short time-out, writes what the main
// thread queued and closes it after its loop. The main thread only queues writes and receives
// posted results.

#include "device/transport/hid_transport.h"

#include <memory>
#include <mutex>
#include <thread>

namespace vantrel {

template <typename T> class Completion;
struct Done;

// hidapi keeps one process-wide "last error" that hid_enumerate and hid_open_path replace; every
// call that touches it holds this lock, whatever thread it runs on.
std::mutex& hidapiGlobalMutex();

class HidapiDevice final : public HidDevice {
    Q_OBJECT
public:
    explicit HidapiDevice(HidDeviceInfo info);
    ~HidapiDevice() override;

    HidDeviceInfo info() const override { return m_info; }
    bool isOpen() const override { return m_session != nullptr; }
    bool open() override;
    QString openError() const override { return m_openError; }
    void close() override;
    QCoro::Task<void> sendReport(quint8 reportId, QByteArray data) override;

private:
    struct Session;

    static void runIo(HidapiDevice* self, std::shared_ptr<Session> session, QByteArray path);
    // Hands a report to the I/O thread; false (with the reason in `failure`) when not open.
    bool queueWrite(QByteArray report, const Completion<Done>& done, QString& failure);
    void onGone(const std::shared_ptr<Session>& session, const QString& reason);
    QString goneText(const QString& reason) const;
    void stopSession();

    HidDeviceInfo m_info;
    QString m_openError;
    QString m_goneReason;               // why the device stopped on its own while open, if it did
    std::shared_ptr<Session> m_session; // set while open
    std::thread m_thread;
};

} // namespace vantrel
