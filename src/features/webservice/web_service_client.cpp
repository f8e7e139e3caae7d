/*
 * Sends GET requests to the configured service and turns each outcome into records, raw bytes or
 * an Error. The constructor judges the settings once, and urlFor() refuses every request while
 * they are unusable. Catalogue and firmware queries pass through getJson(), which adds headers,
 * unwraps the envelope and reports failures; image downloads go straight to fetch(). There a
 * time-out, an oversized answer and a cancel through m_flows each end in an aborted transfer.
 */
#include "features/webservice/web_service_client.h"

#include "device/completion.h"
#include "features/webservice/web_service_answer.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace vantrel::webservice {

namespace {

constexpr auto kApiPath = "/api/v1";
constexpr auto kKeyHeader = "Qv-API-Key";
constexpr auto kJsonContentType = "application/json;charset=UTF-8";
// Names of dynamic properties set on a reply just before it is aborted, so that fetch() can tell
// why it ended.
constexpr auto kTimedOut = "vantrelTimedOut";
constexpr auto kTooLarge = "vantrelTooLarge";

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Why `settings` cannot be used, or empty when they can. Never quotes the key.
std::string problemWith(const WebServiceSettings& settings, const QUrl& base) {
    if (!settings.hasAddress())
        return "no vendor web service address is set (environment variable " +
               std::string(kAddressVariable) + " or \"" + kAddressPreference +
               "\" in the preferences file), so switch names and online firmware updates are "
               "unavailable";
    // User name and password are left out because this text ends up in the failure message.
    const std::string shown = base.toString(QUrl::RemoveUserInfo).toStdString();
    const bool https = base.scheme() == QStringLiteral("https");
    const bool localHttp = base.scheme() == QStringLiteral("http") && isLoopbackHost(base.host());
    if (!base.isValid() || base.host().isEmpty() || !(https || localHttp))
        return "the vendor web service address \"" + shown +
               "\" cannot be used: give an https:// address (plain http only for a service on "
               "this machine)";
    // The pattern also matches an empty key, in which case getJson() sends no key header.
    static const QRegularExpression keyForm(QStringLiteral("^[A-Za-z0-9_-]*$"));
    if (!keyForm.match(settings.apiKey).hasMatch())
        return "the vendor web service key (environment variable " + std::string(kKeyVariable) +
               " or \"" + kKeyPreference +
               "\" in the preferences file) holds characters a key cannot have; set it again";
    return {};
}

// Gives m_flows.guard() a Task to wait on. The completion is taken by value so the coroutine frame
// holds its own handle while suspended.
QCoro::Task<Done> waitFor(Completion<Done> done) {
    co_return co_await done;
}

// Ends a reply however its request ends: stops its time-out, aborts a transfer still running
// (which settles its waiter) and frees it later.
class ReplyScope {
public:
    ReplyScope(QNetworkReply& reply, Clock& clock) : m_reply(reply), m_clock(clock) {}
    ~ReplyScope() {
        // The time-out callback holds a bare pointer to the reply, so it must be gone before the
        // reply is freed.
        m_clock.cancel(timer);
        if (m_reply.isRunning())
            m_reply.abort();
        // Deletion is deferred because this may run while the reply is still emitting a signal.
        m_reply.deleteLater();
    }
    ReplyScope(const ReplyScope&) = delete;
    ReplyScope& operator=(const ReplyScope&) = delete;
    TimerId timer = 0;

private:
    QNetworkReply& m_reply;
    Clock& m_clock;
};

} // namespace

QString boardIdParameter(std::uint32_t boardId) {
    return QStringLiteral("%1").arg(boardId, 8, 16, QLatin1Char('0'));
}

// Short values are padded with zeros: 0x5A becomes "005a".
QString usbIdParameter(std::uint16_t id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

// Members are initialised in the order the class declares them: m_base reads the stored
// m_settings, and m_unavailable reads both, so that order must be kept. Strict parsing makes a
// malformed address invalid instead of repairing it, and problemWith() then refuses it.
WebServiceClient::WebServiceClient(WebServiceSettings settings, Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock),
      m_base(QUrl(m_settings.address, QUrl::StrictMode)),
      m_unavailable(problemWith(m_settings, m_base)),
      m_network(std::make_unique<QNetworkAccessManager>()) {}

WebServiceClient::~WebServiceClient() {
    // Done while m_network still exists, since the replies belong to it.
    m_flows.cancel();
}

void WebServiceClient::cancelRequests() {
    m_flows.cancel();
    // Lets m_flows take new requests again; the destructor leaves this step out on purpose of
    // ending for good.
    m_flows.reopen();
}

QUrl WebServiceClient::urlFor(const QString& path, const QUrlQuery& query) const {
    if (!isAvailable())
        throw Error(ErrorKind::Failed, m_unavailable);
    // Leaves only scheme, host and port, so a path or query in the configured address has no
    // effect.
    QUrl url = m_base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                               QUrl::RemoveUserInfo);
    url.setPath(path);
    url.setQuery(query);
    return url;
}

QCoro::Task<std::vector<AxisSwitch>> WebServiceClient::getAxisList() {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("t"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    co_return axisSwitchesFrom(co_await getJson(QStringLiteral("/getAxisList"), query));
}

namespace {
QUrlQuery keyboardQuery(const KeyboardIds& keyboard) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("board_id"), boardIdParameter(keyboard.boardId));
    query.addQueryItem(QStringLiteral("vid"), usbIdParameter(keyboard.vendorId));
    query.addQueryItem(QStringLiteral("pid"), usbIdParameter(keyboard.productId));
    query.addQueryItem(QStringLiteral("t"), QString::number(QDateTime::currentMSecsSinceEpoch()));
    return query;
}
} // namespace

QCoro::Task<std::vector<AxisGroup>> WebServiceClient::getAxisListV3(KeyboardIds keyboard) {
    co_return axisGroupsFrom(
        co_await getJson(QStringLiteral("/getAxisListV3"), keyboardQuery(keyboard)));
}

QCoro::Task<std::optional<FirmwarePack>> WebServiceClient::getFirmwarePack(KeyboardIds keyboard) {
    co_return firmwarePackFrom(
        co_await getJson(QStringLiteral("/getKeyboardFirmware"), keyboardQuery(keyboard)));
}

// A bare path such as "/fw/a.bin?x=1" works as well as a full address. kApiPath is not put in
// front, unlike in getJson().
QCoro::Task<QByteArray> WebServiceClient::downloadImage(QString fileAddress) {
    const QUrl file(fileAddress);
    const QNetworkRequest request(urlFor(file.path(), QUrlQuery(file.query())));
    co_return co_await fetch(request, kMaxImageBytes);
}

QCoro::Task<QJsonValue> WebServiceClient::getJson(QString path, QUrlQuery query) {
    // Stands outside the try block, so unusable settings fail the call without reaching
    // m_failureNotice.
    QNetworkRequest request(urlFor(QString::fromLatin1(kApiPath) + path, query));
    request.setRawHeader("Content-Type", kJsonContentType);
    if (!m_settings.apiKey.isEmpty())
        request.setRawHeader(kKeyHeader, m_settings.apiKey.toLatin1());
    std::exception_ptr failure;
    try {
        const QByteArray body = co_await fetch(request, kMaxAnswerBytes);
        // Inside the try block so that a refusal carried in a delivered envelope is reported just
        // like a network failure.
        co_return unwrapEnvelope(body);
    } catch (...) {
        failure = std::current_exception();
    }
    // The notice goes out before the rethrow, so its receiver hears of the failure ahead of the
    // caller.
    if (m_failureNotice && isAvailable() && !isCancelled(failure))
        m_failureNotice(QString::fromStdString(failureTextOf(failure)));
    std::rethrow_exception(failure);
}

QCoro::Task<QByteArray> WebServiceClient::fetch(QNetworkRequest request, qint64 maxBytes) {
    QNetworkReply* reply = m_network->get(request);
    // Created right after the request starts, so every later exit, including a throw from guard(),
    // cleans up the reply.
    ReplyScope scope(*reply, m_clock);
    Completion<Done> finished;
    QObject::connect(reply, &QNetworkReply::finished,
                     [finished]() mutable { finished.resolve(Done{}); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes](qint64 received, qint64 total) {
                         // Qt reports a total of -1 when the length is unknown, so the received
                         // count is checked too. A declared length above the limit stops the
                         // transfer early; a size exactly at the limit is accepted.
                         if (received > maxBytes || total > maxBytes) {
                             reply->setProperty(kTooLarge, true);
                             reply->abort();
                         }
                     });
    scope.timer = m_flows.schedule(m_clock, kTimeoutMs, [reply] {
        // Set before abort(), which emits finished() and so can settle the waiter at once.
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    co_await m_flows.guard(waitFor(finished));

    // The two marks are checked before error(), because an aborted reply also carries an error,
    // which would hide the real reason.
    if (reply->property(kTimedOut).toBool())
        throw Error(ErrorKind::Timeout, "the vendor web service did not answer within " +
                                            std::to_string(kTimeoutMs) +
                                            " ms; check the network connection and try again");
    if (reply->property(kTooLarge).toBool())
        throw Error(ErrorKind::BadAnswer, "the vendor web service sent more than " +
                                              std::to_string(maxBytes) +
                                              " bytes, which is more than it should; try again "
                                              "later");
    // Qt also reports HTTP statuses such as 404 as errors. Without an HTTP response the attribute
    // is empty and converts to 0, so the transport's text is used.
    if (reply->error() != QNetworkReply::NoError)
        throw statusFailure(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                            reply->errorString());
    co_return reply->readAll();
}

} // namespace vantrel::webservice
