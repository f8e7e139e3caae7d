/*
 * Answers HTTP requests on the loopback interface with fixed switch lists, a firmware record and
 * generated firmware images. handleRequest records the request, prefers a scripted answer to a
 * built-in one, writes it unless it is held, and then emits requestSeen. The firmware record and
 * the download route both build file names with imageName, so the links in the record lead to
 * files the service can produce. Those links also use the port and scheme, so listenLocally and,
 * for https, serveSecurely must run before a client asks for the record.
 */
#include "tools/sim/fake_vendor_service.h"

#include "sim/boot_loader_part.h"
#include "sim/model.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>

namespace vantrel::sim {

namespace {

constexpr auto kApi = "/api/v1";
constexpr auto kFilesPath = "/files/";
constexpr int kImagePayloadBytes = 4096;

// The code 200 here is part of the JSON body and separate from the HTTP status, which the caller
// sets.
QByteArray envelope(const QJsonValue& data) {
    return QJsonDocument(QJsonObject{{"code", 200}, {"msg", "success"}, {"data", data}})
        .toJson(QJsonDocument::Compact);
}

// The travel is given twice, as text in millimetres and as a number in micrometres, and the two
// must agree: "3.5" goes with 3500. The text also serves as the right end of the doctrine range.
QJsonObject axisSwitch(int id, const char* name, const char* color, const char* brand,
                       const char* travelMm, int travelUm) {
    return {{"axis_id", id},
            {"axis_name", name},
            {"axis_color", color},
            {"brand", brand},
            {"drive_range", travelMm},
            {"axis_range_max", travelUm},
            {"doctrine_range_left", "0.1"},
            {"doctrine_range_right", travelMm}};
}

// Every switch the service knows: the ids the virtual keyboard lists (12, 7, 31, 4) and one it
// does not.
QJsonArray firstGenerationSwitches() {
    return {axisSwitch(4, "Jade Pro", "#3ddc84", "Gateron", "3.5", 3500),
            axisSwitch(7, "Ice Magnetic", "#8fd3ff", "Gateron", "3.4", 3400),
            axisSwitch(12, "Nebula HE", "", "Kailh", "4.0", 4000),
            axisSwitch(20, "Dawn Linear", "#ffb347", "TTC", "3.8", 3800),
            axisSwitch(31, "Orbit Silent", "#c792ea", "Outemu", "3.6", 3600)};
}

// Unlike axisSwitch, this has no brand or doctrine range, and it repeats the id and travel in a
// one-element detail array that also carries the coefficient.
QJsonObject v3Switch(int id, const char* name, const char* color, const char* travelMm,
                     int travelUm, double coefficient) {
    return {{"axis_id", id},
            {"axis_name", name},
            {"axis_color", color},
            {"drive_range", travelMm},
            {"axis_range_max", travelUm},
            {"aixsDetail", QJsonArray{QJsonObject{{"axis_id", id},
                                                  {"axis_range_max", travelUm},
                                                  {"axis_coefficient", coefficient}}}}};
}

QJsonArray thirdGenerationGroups() {
    return {
        QJsonObject{
            {"type", "magnetic"},
            {"type_name", "磁轴"},
            {"type_name_en", "Magnetic switches"},
            {"list", QJsonArray{v3Switch(101, "Jade Pro V3", "#3ddc84", "3.5", 3500, 12),
                                v3Switch(102, "Ice Magnetic V3", "#8fd3ff", "3.4", 3400, 15)}}},
        QJsonObject{{"type", "silent"},
                    {"type_name", "静音轴"},
                    {"type_name_en", "Silent switches"},
                    {"list", QJsonArray{v3Switch(201, "Orbit Silent V3", "", "3.6", 3600, 10)}}}};
}

QString imageName(const QString& version) {
    return QStringLiteral("vantrel-%1.bin").arg(version);
}

QJsonObject firmwareRecord(const QString& address) {
    const QString offered = QString::fromLatin1(FakeVendorService::kOfferedVersion);
    const QString older = QString::fromLatin1(FakeVendorService::kOlderVersion);
    const auto fileOf = [&](const QString& version) {
        return address + QString::fromLatin1(kFilesPath) + imageName(version);
    };
    return {{"name", "Vantrel"},
            {"firmware", QJsonObject{{"firmware_name", imageName(offered)},
                                     {"firmware_version", "v" + offered},
                                     {"firmware_file", fileOf(offered)}}},
            {"firmwares", QJsonArray{QJsonObject{{"firmware_version", "v" + offered},
                                                 {"firmware_time", "2025-06-02"},
                                                 {"firmware_file", fileOf(offered)}},
                                     QJsonObject{{"firmware_version", "v" + older},
                                                 {"firmware_time", "2025-03-17"},
                                                 {"firmware_file", fileOf(older)}}}}};
}

// The image for `name` ("vantrel-1.0.9.0.bin"), empty when no such version is offered.
QByteArray imageFor(const QString& name) {
    for (const char* version :
         {FakeVendorService::kOfferedVersion, FakeVendorService::kOlderVersion}) {
        // Comparing with the full name built for each known version avoids parsing a version out
        // of the requested path.
        if (name != imageName(QString::fromLatin1(version)))
            continue;
        Bytes payload(kImagePayloadBytes);
        // A fixed pattern makes each download of a version identical. The cast keeps the low eight
        // bits: index 36 gives 255 and index 37 gives 262, stored as 6.
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<std::uint8_t>(i * 7 + 3);
        const Bytes image = makeFirmwareImage(parseVersionBytes(version), payload);
        return QByteArray(reinterpret_cast<const char*>(image.data()),
                          static_cast<qsizetype>(image.size()));
    }
    return {};
}

} // namespace

// Names are compared without regard to case, as HTTP requires, and the first match wins when a
// header is repeated.
QByteArray FakeVendorService::SeenRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Tells a header sent with an empty value from one that is absent; header() returns an empty array
// for both.
bool FakeVendorService::SeenRequest::hasHeader(const QByteArray& name) const {
    for (const auto& entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

FakeVendorService::FakeVendorService(QObject* parent) : QAbstractHttpServer(parent) {}

// Port 0 lets the system pick a free port. The port actually bound is kept for address(), and 0
// means listening failed.
quint16 FakeVendorService::listenLocally(quint16 port) {
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

QString FakeVendorService::address() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_secure ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port);
}

void FakeVendorService::serveSecurely(const QSslCertificate& certificate, const QSslKey& key) {
    sslSetup(certificate, key);
    // The flag only switches the scheme that address() reports; the encryption itself comes from
    // sslSetup.
    m_secure = true;
}

// Takes precedence over the built-in answer for the same path and replaces anything scripted or
// held there before.
void FakeVendorService::script(const QString& path, int status, const QByteArray& body) {
    m_scripted[path] = Answer{status, body, "application/json", false};
}

void FakeVendorService::holdUnanswered(const QString& path) {
    // The status 0 is never sent, because handleRequest writes nothing for a held answer.
    m_scripted[path] = Answer{0, {}, {}, true};
}

FakeVendorService::Answer FakeVendorService::builtInAnswer(const QString& path) const {
    const QString api = QString::fromLatin1(kApi);
    if (path == api + QStringLiteral("/getAxisList"))
        return {200, envelope(firstGenerationSwitches())};
    if (path == api + QStringLiteral("/getAxisListV3"))
        return {200, envelope(thirdGenerationGroups())};
    if (path == api + QStringLiteral("/getKeyboardFirmware"))
        return {200, envelope(firmwareRecord(address()))};
    if (path.startsWith(QString::fromLatin1(kFilesPath))) {
        // An unknown file name yields an empty image and falls through to the 404 below.
        const QByteArray image = imageFor(path.mid(int(qstrlen(kFilesPath))));
        if (!image.isEmpty())
            return {200, image, "application/octet-stream"};
    }
    return {404, QByteArray("{\"code\":404,\"msg\":\"not found\"}")};
}

bool FakeVendorService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // The path leaves out the query, so a scripted answer applies whatever parameters the client
    // adds.
    const QString path = request.url().path();
    m_requests.push_back({path, request.query(), request.headers()});
    const Answer answer = m_scripted.contains(path) ? m_scripted.value(path) : builtInAnswer(path);
    // For a held answer no responder is created, so the client is left waiting for a reply.
    if (!answer.hold) {
        auto responder = makeResponder(request, socket);
        responder.write(answer.body, answer.mimeType,
                        static_cast<QHttpServerResponder::StatusCode>(answer.status));
    }
    // Emitted for held requests too, and after the request was recorded, so a listener already
    // finds it in the list.
    emit requestSeen(path);
    return true;
}

// handleRequest claims every request by returning true, so unknown paths get their 404 from
// builtInAnswer and not from here.
void FakeVendorService::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace vantrel::sim
