/*
 * Finds virtual keyboards by their socket files and runs one Link per connection. rescan(), driven
 * by a timer and folder notices, and the blocking scanNow() both refresh m_endpoints and call
 * connectTo(). The Link takes the first message as the keyboard's description, creates the device,
 * calls linkJoined() and feeds later messages to that device. A connection that ends passes
 * through Link::end() to linkEnded(), where the endpoint records which socket file is used up.
 * Signals go out only after startWatching(); scanNow() works without it.
 */
#include "device/transport/socket_backend.h"

#include "device/transport/socket_wire.h"
#include "device/transport/socket_write.h"
#include "protocol/error.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace vantrel {

namespace {

// Runs from Link::start(), so it covers connecting as well as the wait for the description.
constexpr int kHelloTimeoutMs = 2000;
constexpr int kPollIntervalMs = 250;
constexpr int kMaxId = 0xFFFF;
constexpr int kRefusalsBeforeStale = 4;
// Finishing a connection and reading what has arrived take a look each.
constexpr int kLooksPastDeadline = 3;

// Identifies one particular socket file; nullopt when the path is missing or not a socket. The
// modification time is included because a file made anew at the same path can get the old inode
// number. 2 s and 5 ns become 2'000'000'005.
std::optional<SocketBackend::FileStamp> socketFileStamp(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return std::nullopt;
#if defined(__APPLE__)
    const auto& modified = st.st_mtimespec;
#else
    const auto& modified = st.st_mtim;
#endif
    return SocketBackend::FileStamp{static_cast<quint64>(st.st_dev),
                                    static_cast<quint64>(st.st_ino),
                                    static_cast<qint64>(modified.tv_sec) * 1'000'000'000 +
                                        static_cast<qint64>(modified.tv_nsec)};
}

// Endpoint keys need one spelling, or a socket watched both by name and through its folder would
// get two endpoints. "/tmp/x/../kb//a" becomes "/tmp/kb/a"; symbolic links are not resolved.
QString normalisedPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Accepts whole numbers from 0 to 65535. A missing key or a string such as "12" is not a double,
// -1 and 65536 are out of range, and 1.5 equals no int.
std::optional<int> idField(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    const int id = value.toInt(-1);
    if (id < 0 || id > kMaxId || number != id)
        return std::nullopt;
    return id;
}

// The keyboard's first message; nullopt (with the reason) when it is not a description.
std::optional<HidDeviceInfo> parseHello(const QByteArray& message, const QString& path,
                                        QString* why) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        *why = QStringLiteral("first message is not a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = doc.object();
    HidDeviceInfo info;
    const auto vendorId = idField(object, "vendorId");
    const auto productId = idField(object, "productId");
    if (!vendorId || !productId) {
        *why = QStringLiteral("description lacks a vendorId or productId");
        return std::nullopt;
    }
    info.vendorId = *vendorId;
    info.productId = *productId;
    // Unlike the ids, the two texts are optional: when absent they become empty strings.
    info.productName = object.value(QLatin1String("productName")).toString();
    info.serialNumber = object.value(QLatin1String("serial")).toString();
    const QJsonValue collections = object.value(QLatin1String("collections"));
    if (!collections.isArray()) {
        *why = QStringLiteral("description lacks its collections");
        return std::nullopt;
    }
    // One malformed entry rejects the whole description, while an empty array is accepted.
    for (const QJsonValue& entry : collections.toArray()) {
        const auto usagePage = idField(entry.toObject(), "usagePage");
        const auto usage = idField(entry.toObject(), "usage");
        if (!usagePage || !usage) {
            *why = QStringLiteral("description has a collection without usagePage or usage");
            return std::nullopt;
        }
        info.collections.append(HidCollection{*usagePage, *usage});
    }
    info.path = path;
    return info;
}

} // namespace

// One connection to a socket: connects, reads the description, then turns every message into an
// input report of its device. Ends (at most once) when the peer closes or misbehaves.
class SocketBackend::Link final : public QObject {
public:
    Link(SocketBackend& backend, QString path, FileStamp stamp)
        : QObject(&backend), m_backend(backend), m_path(std::move(path)), m_stamp(stamp),
          m_socket(new QLocalSocket(this)) {
        m_helloTimer.setSingleShot(true);
        connect(&m_helloTimer, &QTimer::timeout, this, [this] {
            end(Ending::Rejected,
                QStringLiteral("no description within %1 ms").arg(kHelloTimeoutMs));
        });
        connect(m_socket, &QLocalSocket::readyRead, this, &Link::readMessages);
        connect(m_socket, &QLocalSocket::disconnected, this, [this] { end(Ending::Closed); });
        connect(m_socket, &QLocalSocket::errorOccurred, this,
                [this](QLocalSocket::LocalSocketError error) {
                    // The class of an error decides about retries: only Refused leaves the same
                    // file open to another try by rescan(). Closed carries no text, so it ends
                    // without a warning.
                    switch (error) {
                    case QLocalSocket::PeerClosedError:
                    case QLocalSocket::ServerNotFoundError:
                        end(Ending::Closed);
                        break;
                    case QLocalSocket::ConnectionRefusedError:
                        end(Ending::Refused, m_socket->errorString());
                        break;
                    default:
                        end(Ending::Rejected, m_socket->errorString());
                        break;
                    }
                });
    }

    ~Link() override {
        if (m_ended)
            return;
        // Reached when a live link is deleted, as the backend's destructor does. Disconnecting
        // first keeps abort() from running end() and calling back into the backend, so no
        // deviceDisconnected is emitted, yet holders of the device see it unplugged.
        m_socket->disconnect(this);
        m_socket->abort();
        if (m_device)
            m_device->markUnplugged();
    }

    const QString& path() const { return m_path; }
    const FileStamp& stamp() const { return m_stamp; }
    bool ended() const { return m_ended; }
    const std::shared_ptr<SocketHidDevice>& device() const { return m_device; }

    void start() {
        // Started before connecting because connectToServer() can fail at once and run end(),
        // which stops the timer; started afterwards, it would run on for an ended link.
        m_helloTimer.start(kHelloTimeoutMs);
        m_socket->connectToServer(m_path);
    }

    // Blocks until the description has arrived, the connection ended or the deadline passed.
    // Past the deadline it still takes what has already arrived (a few looks that do not wait),
    // so connections that share one deadline are not refused for waiting behind each other.
    bool waitForHello(QDeadlineTimer deadline) {
        int looksPastDeadline = 0;
        // The socket's signals fire inside the waitFor calls and run readMessages() or end(),
        // which is what changes this condition. m_helloTimer cannot end the wait, since it needs
        // the event loop.
        while (!m_ended && !m_device) {
            // After expiry the remaining time is 0, so three more turns only poll and the fourth
            // ends the link.
            if (deadline.hasExpired() && ++looksPastDeadline > kLooksPastDeadline) {
                end(Ending::Rejected, QStringLiteral("no description in time"));
                break;
            }
            const int remaining = static_cast<int>(deadline.remainingTime());
            switch (m_socket->state()) {
            case QLocalSocket::ConnectingState:
                m_socket->waitForConnected(remaining);
                break;
            case QLocalSocket::ConnectedState:
                m_socket->waitForReadyRead(remaining);
                break;
            default:
                // Neither connecting nor connected: no description can come, and without this the
                // loop would spin until the deadline.
                end(Ending::Closed);
                break;
            }
        }
        return m_device != nullptr;
    }

private:
    void readMessages() {
        m_reader.readFrom(*m_socket);
        // One read can bring several messages, such as the description with reports right behind
        // it. Handling one may end the link, so m_ended is tested before each.
        while (!m_ended) {
            const std::optional<QByteArray> message = m_reader.next();
            // Checked before the message itself, so an oversized one ends the link whatever next()
            // returned.
            if (m_reader.overflowed()) {
                end(Ending::Rejected, QStringLiteral("message of %1 bytes is too large")
                                          .arg(m_reader.refusedLength()));
                return;
            }
            if (!message)
                return;
            if (m_device)
                deliverReport(*message);
            else
                acceptHello(*message);
        }
    }

    void acceptHello(const QByteArray& message) {
        QString why;
        auto info = parseHello(message, m_path, &why);
        if (!info) {
            end(Ending::Rejected, why);
            return;
        }
        m_helloTimer.stop();
        // Must be set before linkJoined(), which announces it. From here on messages count as
        // reports, and receive() drops those that come before the device is opened.
        m_device = std::make_shared<SocketHidDevice>(std::move(*info), m_socket);
        m_backend.linkJoined(*this);
    }

    void deliverReport(const QByteArray& message) {
        if (message.isEmpty()) {
            qWarning("socket device %s: empty report ignored", qUtf8Printable(m_path));
            return;
        }
        // The first byte is the report id: bytes 05 01 02 give id 5 and data 01 02. A single byte
        // gives a report with empty data.
        m_device->receive(static_cast<quint8>(message[0]), message.mid(1),
                          m_backend.m_clock.nowMs());
    }

    // Closes the connection; `why` says what went wrong, if anything did.
    void end(Ending ending, const QString& why = {}) {
        if (m_ended)
            return;
        // Set before anything below can call back, so a nested end() returns at once and
        // linkEnded() runs at most once per link.
        m_ended = true;
        m_helloTimer.stop();
        m_socket->disconnect(this);
        m_socket->abort();
        if (m_device)
            m_device->markUnplugged();
        m_backend.linkEnded(*this, ending, why);
        // Deletion is deferred because end() can run inside a socket signal or waitForHello(),
        // which still use this object afterwards.
        deleteLater();
    }

    SocketBackend& m_backend;
    QString m_path;
    FileStamp m_stamp;
    QLocalSocket* m_socket;
    WireReader m_reader;
    QTimer m_helloTimer;
    std::shared_ptr<SocketHidDevice> m_device;
    bool m_ended = false;
};

SocketBackend::SocketBackend(Clock& clock) : m_clock(clock) {
    m_poll.setInterval(kPollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &SocketBackend::rescan);
}

SocketBackend::~SocketBackend() {
    // Deletes live links while the backend's members still exist, rather than leaving them to the
    // QObject parent, which would come after those are gone.
    for (auto& [path, endpoint] : m_endpoints)
        delete endpoint.link.data();
}

void SocketBackend::watchSocket(const QString& path) {
    const QString socketPath = normalisedPath(path);
    // Creates the endpoint if needed. The flag keeps it through refreshEndpoints() even without a
    // file, so a path can be named before its keyboard runs.
    m_endpoints[socketPath].explicitlyWatched = true;
    if (m_watching) {
        watchFolder(QFileInfo(socketPath).absolutePath());
        rescan();
    }
}

void SocketBackend::watchDirectory(const QString& dir) {
    const QString folder = normalisedPath(dir);
    if (!m_directories.contains(folder))
        m_directories.append(folder);
    if (m_watching) {
        watchFolder(folder);
        rescan();
    }
}

void SocketBackend::startWatching() {
    if (m_watching)
        return;
    m_watching = true;
    m_fsWatcher = new QFileSystemWatcher(this);
    connect(m_fsWatcher, &QFileSystemWatcher::directoryChanged, this, &SocketBackend::rescan);
    for (const auto& dir : m_directories)
        watchFolder(dir);
    for (const auto& [path, endpoint] : m_endpoints)
        if (endpoint.explicitlyWatched)
            watchFolder(QFileInfo(path).absolutePath());
    // File system notices can be missed (directories created later, network file systems).
    m_poll.start();
    rescan();
}

void SocketBackend::watchFolder(const QString& dir) {
    // A folder that does not exist yet is skipped; the poll still finds sockets in it later, as
    // refreshEndpoints() lists every directory anew.
    if (m_fsWatcher && QFileInfo(dir).isDir() && !m_fsWatcher->directories().contains(dir))
        m_fsWatcher->addPath(dir);
}

void SocketBackend::refreshEndpoints() {
    std::set<QString> found;
    for (const auto& dir : m_directories) {
        const auto entries =
            QDir(dir).entryList(QDir::System | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const auto& entry : entries) {
            const QString path = dir + QLatin1Char('/') + entry;
            if (socketFileStamp(path)) {
                found.insert(path);
                // Leaves a known endpoint untouched, with its link, refusal count and spent file.
                m_endpoints.try_emplace(path);
            }
        }
    }
    // An endpoint with a link stays even when its file is gone, because linkEnded() looks it up.
    std::erase_if(m_endpoints, [&](const auto& item) {
        const auto& [path, endpoint] = item;
        return !endpoint.explicitlyWatched && !endpoint.link && !found.contains(path);
    });
}

void SocketBackend::rescan() {
    refreshEndpoints();
    for (auto& [path, endpoint] : m_endpoints) {
        if (endpoint.link)
            continue;
        const auto stamp = socketFileStamp(path);
        // A spent file is not tried again; a new file at the same path has another stamp and is.
        if (stamp && endpoint.spentFile != stamp)
            connectTo(path, *stamp);
    }
}

int SocketBackend::scanNow(int timeoutMs) {
    refreshEndpoints();
    QStringList paths;
    for (const auto& [path, endpoint] : m_endpoints)
        paths.append(path);
    // Every connection is started first and all share one deadline, so sockets that never say
    // hello cost timeoutMs together rather than each.
    std::vector<QPointer<Link>> waiting;
    for (const auto& path : paths) {
        QPointer<Link> link = m_endpoints[path].link;
        // Devices that joined earlier are not counted in the result. A link still waiting for its
        // description is waited on below rather than replaced.
        if (link && link->device())
            continue;
        if (!link) {
            const auto stamp = socketFileStamp(path);
            if (!stamp)
                continue;
            // spentFile is not consulted here, so an explicit scan also tries files that rescan()
            // skips.
            link = connectTo(path, *stamp);
        }
        waiting.push_back(link);
    }
    const QDeadlineTimer deadline(timeoutMs);
    int joined = 0;
    for (const auto& link : waiting)
        if (link && link->waitForHello(deadline))
            ++joined;
    return joined;
}

SocketBackend::Link* SocketBackend::connectTo(const QString& path, const FileStamp& stamp) {
    auto* link = new Link(*this, path, stamp);
    // Stored before start(), since the connection can fail inside it and linkEnded() must then
    // find this link in the endpoint to record the refusal.
    m_endpoints[path].link = link;
    link->start();
    return link;
}

void SocketBackend::linkJoined(Link& link) {
    // A device that joins before watching starts is not announced later either, as rescan() skips
    // endpoints with a link; presentDevices() lists it.
    if (m_watching)
        emit deviceConnected(link.device());
}

void SocketBackend::linkEnded(Link& link, Ending ending, const QString& why) {
    auto it = m_endpoints.find(link.path());
    // An ending link that the endpoint no longer holds must not clear its successor.
    if (it != m_endpoints.end() && it->second.link == &link) {
        Endpoint& endpoint = it->second;
        endpoint.link = nullptr;
        // A keyboard binds its socket file a moment before it listens, so a refusal is retried a
        // few times before the file counts as stale.
        if (ending == Ending::Refused) {
            // Counts refusals of one file; another stamp starts again at 1. Refusals 1 to 3 leave
            // spentFile alone, so rescan() tries again, and the fourth marks the file as spent.
            endpoint.refusals = endpoint.refusedFile == link.stamp() ? endpoint.refusals + 1 : 1;
            endpoint.refusedFile = link.stamp();
        }
        if (ending != Ending::Refused || endpoint.refusals >= kRefusalsBeforeStale) {
            // A keyboard comes back by listening anew, which makes a new socket file.
            endpoint.spentFile = link.stamp();
            if (!why.isEmpty())
                qWarning("socket device %s: %s", qUtf8Printable(link.path()), qUtf8Printable(why));
        }
    }
    // The endpoint is cleared by now, so a listener calling presentDevices() no longer gets this
    // device.
    if (link.device() && m_watching)
        emit deviceDisconnected(link.device());
}

std::vector<HidDevicePtr> SocketBackend::presentDevices() {
    std::vector<HidDevicePtr> devices;
    for (const auto& [path, endpoint] : m_endpoints)
        if (endpoint.link && !endpoint.link->ended() && endpoint.link->device())
            devices.push_back(endpoint.link->device());
    return devices;
}

SocketHidDevice::SocketHidDevice(HidDeviceInfo info, QLocalSocket* socket)
    : PluggedHidDevice(std::move(info)), m_socket(socket) {}

QString SocketHidDevice::openError() const {
    return isPresent() ? QString()
                       : QStringLiteral("socket device %1 is no longer connected").arg(m_info.path);
}

QCoro::Task<void> SocketHidDevice::sendReport(quint8 reportId, QByteArray data) {
    const std::string name = "socket device " + m_info.path.toStdString();
    // isPresent() comes first: the device can outlive its link, which marks it unplugged before
    // the socket is destroyed.
    if (!isPresent() || !m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        throw Error(ErrorKind::KeyboardGone, name + " is not connected");
    if (!isOpen())
        throw Error(ErrorKind::KeyboardGone, name + " is not open");
    QByteArray payload;
    payload.append(static_cast<char>(reportId));
    payload.append(data);
    // The id byte counts too, so data may hold at most kMaxWireMessageBytes - 1 bytes.
    if (payload.size() > kMaxWireMessageBytes)
        throw Error(ErrorKind::BadInput, name + ": report too large");
    if (!writeNow(*m_socket, wireMessage(payload)))
        throw Error(name + ": " + m_socket->errorString().toStdString());
    // Makes this a coroutine, so the errors thrown above surface where the task is awaited, not at
    // the call.
    co_return;
}

} // namespace vantrel
