#pragma once

// A stand-in for the vendor web service on this machine: a real HTTP server on 127.0.0.1 that
// answers the catalogue and firmware requests the program makes, in the service's envelope. It
// serves a first-generation switch list (the ids the virtual keyboards list), third-generation
// switch groups, a firmware record and images the virtual keyboard's boot loader accepts. Tests
// can replace the answer of any path and see the requests that arrived.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <vector>

class QSslCertificate;
class QSslKey;

namespace vantrel::sim {

class FakeVendorService final : public QAbstractHttpServer {
    Q_OBJECT
public:
    // The firmware version offered (newer than every virtual keyboard's own).
    static constexpr auto kOfferedVersion = "1.0.9.0";
    static constexpr auto kOlderVersion = "1.0.8.0";

    explicit FakeVendorService(QObject* parent = nullptr);

    // Listens on 127.0.0.1 at `port` (0: a free one); the port, or 0 when it could not.
    quint16 listenLocally(quint16 port = 0);
    // "http://127.0.0.1:PORT" once listening ("https://…" after sslSetup()).
    QString address() const;

    // Serves HTTPS with this certificate from the next listenLocally() on.
    void serveSecurely(const QSslCertificate& certificate, const QSslKey& key);

    // Answers `path` (e.g. "/api/v1/getAxisList") with `status` and `body` from now on.
    void script(const QString& path, int status, const QByteArray& body);
    // Takes requests to `path` and never answers them.
    void holdUnanswered(const QString& path);

    struct SeenRequest {
        QString path;
        QUrlQuery query;
        QList<QPair<QByteArray, QByteArray>> headers;
        // The value of header `name` (any case); empty when absent.
        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };
    const std::vector<SeenRequest>& requests() const { return m_requests; }

signals:
    void requestSeen(const QString& path);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray mimeType = "application/json";
        bool hold = false;
    };
    Answer builtInAnswer(const QString& path) const;

    quint16 m_port = 0;
    bool m_secure = false;
    QMap<QString, Answer> m_scripted;
    std::vector<SeenRequest> m_requests;
};

} // namespace vantrel::sim
