#pragma once

// The client of the vendor web service: the switch catalogue and the firmware offered for a
// keyboard, over HTTPS with the system's certificate checks (a certificate that does not verify
// fails the request; there is no way to ignore it). Plain http is accepted only for a service on
// this machine (127.0.0.1, ::1, localhost), which is how the local fake serves.
//
// Every request carries the API key in "Qv-API-Key" (none when the key is empty), is abandoned
// after 5000 ms on the given clock, and is owned by the client: cancelRequests() or destroying
// the client ends every request with Cancelled and aborts its transfer. An owner that keeps the
// client as a member therefore ends its requests when it goes. The key is never put into a
// failure text or a log line.

#include "device/clock.h"
#include "device/flow_owner.h"
#include "features/webservice/web_service_records.h"
#include "features/webservice/web_service_settings.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;
class QNetworkRequest;

namespace vantrel::webservice {

// What the service is told about a keyboard.
struct KeyboardIds {
    std::uint32_t boardId = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// `board_id`: 8 lower-case hexadecimal digits ("00380001").
QString boardIdParameter(std::uint32_t boardId);
// `vid` and `pid`: 4 lower-case hexadecimal digits ("1234").
QString usbIdParameter(std::uint16_t id);

class WebServiceClient {
public:
    static constexpr qint64 kTimeoutMs = 5000;
    // Larger answers are refused rather than read.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;

    WebServiceClient(WebServiceSettings settings, Clock& clock);
    ~WebServiceClient();
    WebServiceClient(const WebServiceClient&) = delete;
    WebServiceClient& operator=(const WebServiceClient&) = delete;

    // Whether requests can be made at all; when not, every call fails at once with
    // unavailableReason().
    bool isAvailable() const { return m_unavailable.empty(); }
    const std::string& unavailableReason() const { return m_unavailable; }

    // First-generation catalogue: every switch the service knows.
    QCoro::Task<std::vector<AxisSwitch>> getAxisList();
    // Third-generation switch groups offered for one keyboard.
    QCoro::Task<std::vector<AxisGroup>> getAxisListV3(KeyboardIds keyboard);
    // The firmware offered for one keyboard; nothing when the service answers null.
    QCoro::Task<std::optional<FirmwarePack>> getFirmwarePack(KeyboardIds keyboard);
    // The bytes of a firmware image, given its address as the service names it (only its path
    // and query are used, on the configured service). Plain GET: no key, no envelope.
    QCoro::Task<QByteArray> downloadImage(QString fileAddress);

    // Ends every running request with Cancelled; later requests run normally.
    void cancelRequests();
    // Told the text of every failed service request (not of image downloads, not of cancelled
    // requests, and never while no service address is set up); empty: nobody is told.
    void setFailureNotice(std::function<void(const QString&)> notice) {
        m_failureNotice = std::move(notice);
    }

private:
    QCoro::Task<QJsonValue> getJson(QString path, QUrlQuery query);
    QCoro::Task<QByteArray> fetch(QNetworkRequest request, qint64 maxBytes);
    QUrl urlFor(const QString& path, const QUrlQuery& query) const;

    WebServiceSettings m_settings;
    Clock& m_clock;
    QUrl m_base;
    std::string m_unavailable;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::function<void(const QString&)> m_failureNotice;
    FlowOwner m_flows;
};

} // namespace vantrel::webservice
