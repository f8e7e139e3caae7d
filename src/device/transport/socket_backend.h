#pragma once

// Virtual keyboards reached over Unix-domain stream sockets (vantrel-sim, or any program that
// speaks the same framing). Every message in either direction is a u16 little-endian length N
// followed by N bytes. The keyboard's first message is a UTF-8 JSON description
//   {"vendorId":…,"productId":…,"productName":"…","serial":"…",
//    "collections":[{"usagePage":…,"usage":…}]}
// and every later message is one report: byte 0 the report id, then the report bytes. A
// connection that closes is an unplugged keyboard; a socket file that appears is one plugged in.

#include "device/clock.h"
#include "device/transport/hid_transport.h"
#include "device/transport/plugged_hid_device.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <map>
#include <optional>

class QFileSystemWatcher;
class QLocalSocket;

namespace vantrel {

class SocketBackend : public HidBackend {
    Q_OBJECT
public:
    explicit SocketBackend(Clock& clock);
    ~SocketBackend() override;

    // A socket path that is a keyboard whenever something listens on it.
    void watchSocket(const QString& path);
    // A directory whose sockets are keyboards.
    void watchDirectory(const QString& dir);
    // Connects, blocking, to every watched socket that is not connected yet and reads its
    // description, waiting for all of them together at most timeoutMs. Returns how many
    // keyboards joined.
    int scanNow(int timeoutMs = 1000);

    std::vector<HidDevicePtr> presentDevices() override;
    // Watches the sockets and directories (file system notices, and a poll as fallback) and
    // reports keyboards joining and leaving.
    void startWatching() override;

    // A file's identity, so that a socket that failed is retried only once it was re-created.
    struct FileStamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    class Link;
    // How a connection ended: closed by the keyboard, refused (nothing listens), or dropped by
    // us because the keyboard misbehaved.
    enum class Ending { Closed, Refused, Rejected };
    struct Endpoint {
        bool explicitlyWatched = false;
        QPointer<Link> link;
        // The file a connection last failed or ended on; not retried until it changes.
        std::optional<FileStamp> spentFile;
        std::optional<FileStamp> refusedFile;
        int refusals = 0;
    };

    void refreshEndpoints();
    void rescan();
    Link* connectTo(const QString& path, const FileStamp& stamp);
    void linkJoined(Link& link);
    void linkEnded(Link& link, Ending ending, const QString& why);
    void watchFolder(const QString& dir);

    Clock& m_clock;
    std::map<QString, Endpoint> m_endpoints;
    QStringList m_directories;
    bool m_watching = false;
    QFileSystemWatcher* m_fsWatcher = nullptr;
    QTimer m_poll;
};

// One connection to a socket keyboard; the connection ending unplugs it.
class SocketHidDevice final : public PluggedHidDevice {
    Q_OBJECT
public:
    SocketHidDevice(HidDeviceInfo info, QLocalSocket* socket);

    QString openError() const override;
    QCoro::Task<void> sendReport(quint8 reportId, QByteArray data) override;

protected:
    bool linkUsable() const override { return !m_socket.isNull(); }

private:
    QPointer<QLocalSocket> m_socket;
};

} // namespace vantrel
