#pragma once

// How the vendor web service answers: its JSON envelope and the failure texts shown for HTTP
// statuses. The texts are the service's fixed Chinese messages, shown as they stand.

#include "protocol/error.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace vantrel::webservice {

namespace failure {
inline constexpr auto kRequestFailed = "请求失败";
inline constexpr auto kUnauthorised = "未授权，请重新登录"; // 401
inline constexpr auto kForbidden = "拒绝访问";              // 403
inline constexpr auto kNotFound = "请求错误，未找到该资源"; // 404
inline constexpr auto kServerError = "服务器错误";          // 500
} // namespace failure

// The value an answer body yields. A JSON object with a `code` is an envelope: code 200 yields
// its `data` (null when absent); any other code fails as Refused with the envelope's `msg`, or
// "请求失败" without one. Any other JSON yields itself. A body that is not JSON fails as
// BadAnswer.
QJsonValue unwrapEnvelope(const QByteArray& body);

// The failure of an answer with HTTP status `status`: the service's fixed text for 401, 403,
// 404 and 500 (Refused), else the transport's own text (Failed).
Error statusFailure(int status, const QString& transportText);

} // namespace vantrel::webservice
