#include "device/transport/hidapi_device.h"

#include "device/clock.h"
#include "device/completion.h"
#include "protocol/error.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <array>
#include <deque>
#include <future>
#include <hidapi/hidapi.h>
#include <optional>
#include <utility>

namespace vantrel {

namespace {

// How long one read waits before the loop looks at the write queue again.
constexpr int kReadTimeoutMs = 20;
// Largest input report plus a report id byte (the keyboard sends 64-byte reports).
constexpr size_t kReadBufferSize = 65;

QString hidText(const wchar_t* text) {
    return text ? QString::fromWCharArray(text) : QStringLiteral("unknown error");
}

// Settles a write on the main thread. Posted to the application object rather than the device,
// so that a write still completes (with its result) if the device object is gone by then.
void postSettle(Completion<Done> done, QString failure, ErrorKind kind = ErrorKind::Failed) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [done = std::move(done), failure = std::move(failure), kind]() mutable {
            if (failure.isEmpty())
                done.resolve(Done{});
            else
                done.reject(std::make_exception_ptr(Error(kind, failure.toStdString())));
        },
        Qt::QueuedConnection);
}

} // namespace

std::mutex& hidapiGlobalMutex() {
    static std::mutex mutex;
    return mutex;
}

// What the main thread and the I/O thread of one open share. A new open gets a new session, so
// results still in flight from an earlier one are recognised and dropped.
struct HidapiDevice::Session {
    struct Write {
        QByteArray report; // report id byte, then the report
        Completion<Done> done;
    };

    std::mutex mutex;
    std::deque<Write> writes;
    bool stopRequested = false;
    bool finished = false; // the loop has ended; writes are no longer taken
    QString goneReason;    // why the loop ended on its own (read failure), if it did

    std::promise<bool> opened;
    QString openFailure; // written before `opened` is set
};

HidapiDevice::HidapiDevice(HidDeviceInfo info) : m_info(std::move(info)) {}

HidapiDevice::~HidapiDevice() {
    close();
}

bool HidapiDevice::open() {
    if (m_session)
        return true;
    auto session = std::make_shared<Session>();
    auto opened = session->opened.get_future();
    m_thread = std::thread(&HidapiDevice::runIo, this, session, m_info.path.toLocal8Bit());
    // hid_open_path returns quickly; waiting here keeps open() a plain yes/no.
    if (!opened.get()) {
        m_thread.join();
        m_openError =
            QStringLiteral("The operating system refused access to the keyboard at %1 (%2).")
                .arg(m_info.path, session->openFailure);
#ifdef Q_OS_LINUX
        m_openError += QStringLiteral(
            " Installing the udev rule packaging/70-vantrel.rules grants it: copy the file to "
            "/etc/udev/rules.d/, run `udevadm control --reload && udevadm trigger`, then plug "
            "the keyboard in again.");
#endif
        return false;
    }
    m_openError.clear();
    m_goneReason.clear();
    m_session = std::move(session);
    return true;
}

void HidapiDevice::close() {
    if (!m_session)
        return;
    {
        std::lock_guard lock(m_session->mutex);
        m_session->stopRequested = true;
    }
    stopSession();
}

void HidapiDevice::stopSession() {
    // The loop sees the stop request within one read time-out, closes the handle and fails the
    // writes it did not take.
    if (m_thread.joinable())
        m_thread.join();
    m_session.reset();
}

QCoro::Task<void> HidapiDevice::sendReport(quint8 reportId, QByteArray data) {
    Completion<Done> done;
    QString failure;
    if (!queueWrite(QByteArray(1, char(reportId)) + data, done, failure))
        throw Error(ErrorKind::KeyboardGone, failure.toStdString());
    // Nothing after this line may touch the device: it can be gone when the write completes.
    co_await done;
}

bool HidapiDevice::queueWrite(QByteArray report, const Completion<Done>& done, QString& failure) {
    if (!m_session) {
        failure = m_goneReason.isEmpty()
                      ? QStringLiteral("The keyboard at %1 is not open.").arg(m_info.path)
                      : goneText(m_goneReason);
        return false;
    }
    std::lock_guard lock(m_session->mutex);
    if (m_session->finished) {
        failure = goneText(m_session->goneReason);
        return false;
    }
    m_session->writes.push_back({std::move(report), done});
    return true;
}

QString HidapiDevice::goneText(const QString& reason) const {
    return QStringLiteral("The keyboard at %1 is no longer available: %2").arg(m_info.path, reason);
}

void HidapiDevice::onGone(const std::shared_ptr<Session>& session, const QString& reason) {
    if (m_session != session)
        return;
    qWarning().noquote() << "HID device" << m_info.path << "stopped:" << reason;
    m_goneReason = reason;
    stopSession();
}

// The I/O thread. `self` is only used as the receiver of posted calls: the device joins this
// thread before it is destroyed, and Qt drops calls still queued for a destroyed receiver.
void HidapiDevice::runIo(HidapiDevice* self, std::shared_ptr<Session> session, QByteArray path) {
    hid_device* dev = nullptr;
    {
        std::lock_guard lock(hidapiGlobalMutex());
        dev = hid_open_path(path.constData());
        if (!dev)
            session->openFailure = hidText(hid_error(nullptr));
    }
    session->opened.set_value(dev != nullptr);
    if (!dev)
        return;

    std::array<unsigned char, kReadBufferSize> buffer{};
    QString goneReason;
    for (;;) {
        std::optional<Session::Write> write;
        {
            std::lock_guard lock(session->mutex);
            if (session->stopRequested)
                break;
            if (!session->writes.empty()) {
                write = std::move(session->writes.front());
                session->writes.pop_front();
            }
        }
        if (write) {
            const auto& report = write->report;
            const int written =
                hid_write(dev, reinterpret_cast<const unsigned char*>(report.constData()),
                          static_cast<size_t>(report.size()));
            postSettle(std::move(write->done), written < 0 ? hidText(hid_error(dev)) : QString());
            continue; // send everything queued before waiting on a read
        }

        const int count = hid_read_timeout(dev, buffer.data(), buffer.size(), kReadTimeoutMs);
        if (count > 0) {
            const qint64 arrivedMs = SystemClock::steadyNowMs();
            QByteArray bytes(reinterpret_cast<const char*>(buffer.data()), count);
            QMetaObject::invokeMethod(
                self,
                [self, session, bytes = std::move(bytes), arrivedMs] {
                    if (self->m_session == session)
                        emit self->inputReport(0, bytes, arrivedMs);
                },
                Qt::QueuedConnection);
        } else if (count < 0) {
            // Typically the keyboard was unplugged.
            goneReason = hidText(hid_error(dev));
            QMetaObject::invokeMethod(
                self, [self, session, goneReason] { self->onGone(session, goneReason); },
                Qt::QueuedConnection);
            break;
        }
    }
    hid_close(dev);

    std::deque<Session::Write> untaken;
    {
        std::lock_guard lock(session->mutex);
        session->finished = true;
        session->goneReason = goneReason;
        untaken.swap(session->writes);
    }
    const QString failure = goneReason.isEmpty() ? QStringLiteral("device closed") : goneReason;
    for (auto& write : untaken)
        postSettle(std::move(write.done), failure, ErrorKind::KeyboardGone);
}

} // namespace vantrel
