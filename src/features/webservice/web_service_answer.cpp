/*
 * Turns a service reply into either a JSON value or an Error. unwrapEnvelope() handles the body of
 * a delivered answer and throws; statusFailure() handles requests that failed in HTTP or transport
 * and returns the Error for its caller to throw.
 */
#include "features/webservice/web_service_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace vantrel::webservice {

namespace {

constexpr int kSuccessCode = 200;

// Accepts the number 200 as well as text such as " 200 "; a code of any other JSON type is no
// success.
bool isSuccessCode(const QJsonValue& code) {
    if (code.isDouble())
        return code.toDouble() == kSuccessCode;
    return code.isString() && code.toString().trimmed() == QString::number(kSuccessCode);
}

} // namespace

QJsonValue unwrapEnvelope(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw Error(ErrorKind::BadAnswer,
                    "the vendor web service sent an answer that is not JSON (" +
                        parseError.errorString().toStdString() + "); try again later");
    // Must come before object(), which is empty for an array document.
    if (document.isArray())
        return document.array();
    const QJsonObject object = document.object();
    if (!object.contains(QStringLiteral("code")))
        return object;
    if (isSuccessCode(object.value(QStringLiteral("code")))) {
        const QJsonValue data = object.value(QStringLiteral("data"));
        return data.isUndefined() ? QJsonValue(QJsonValue::Null) : data;
    }
    // A missing `msg` and one that is not a string both read as empty text, so both get the
    // fallback.
    const QString message = object.value(QStringLiteral("msg")).toString();
    throw Error(ErrorKind::Refused,
                message.isEmpty() ? std::string(failure::kRequestFailed) : message.toStdString());
}

Error statusFailure(int status, const QString& transportText) {
    switch (status) {
    case 401:
        return Error(ErrorKind::Refused, failure::kUnauthorised);
    case 403:
        return Error(ErrorKind::Refused, failure::kForbidden);
    case 404:
        return Error(ErrorKind::Refused, failure::kNotFound);
    case 500:
        return Error(ErrorKind::Refused, failure::kServerError);
    default:
        // Also reached with status 0, when no HTTP response arrived at all.
        return Error(ErrorKind::Failed, transportText.toStdString());
    }
}

} // namespace vantrel::webservice
