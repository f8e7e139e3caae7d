// The service's envelope and the failure texts of HTTP statuses.

#include "features/webservice/web_service_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace vantrel::webservice {
namespace {

// Checks two ways an answer becomes a result or an Error: unwrapEnvelope takes the value out of a
// response body or throws, and statusFailure builds an Error from an HTTP status and the
// transport's text. Envelope rows with a yields value are compared as compact JSON; rows without
// one must throw. In those failing rows an empty text means that the message must contain "not
// JSON".
struct EnvelopeCase {
    const char* body;
    const char* yields; // compact JSON of the value yielded; nullptr when it fails
    ErrorKind kind = ErrorKind::Failed;
    const char* text = "";
};

// Null is handled first because a QJsonDocument holds only an array or an object. Qt does not
// count an undefined value as null, so it would print as {}; the row {"code":200} therefore passes
// only if a real null is returned.
QByteArray compact(const QJsonValue& value) {
    if (value.isNull())
        return "null";
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

TEST(WebServiceEnvelope, YieldsDataOrFailsWithTheServiceText) {
    // The code may be a number or a string, and a body without one is passed through whole. An
    // empty msg gives the general text even when message is filled, and a filled msg wins over
    // message.
    const EnvelopeCase cases[] = {
        {R"({"code":200,"msg":"ok","data":[{"axis_id":7}]})", R"([{"axis_id":7}])"},
        {R"({"code":200,"data":null})", "null"},
        {R"({"code":200})", "null"},
        {R"({"code":"200","data":{"a":1}})", R"({"a":1})"},
        {R"({"name":"no envelope"})", R"({"name":"no envelope"})"},
        {R"([1,2])", "[1,2]"},
        {R"({"code":500})", nullptr, ErrorKind::Refused, "请求失败"},
        {R"({"code":500,"msg":"","message":"detail"})", nullptr, ErrorKind::Refused, "请求失败"},
        {R"({"code":401,"msg":"密钥无效","message":"bad key"})", nullptr, ErrorKind::Refused,
         "密钥无效"},
        {R"({"code":200,"data":)", nullptr, ErrorKind::BadAnswer, ""},
        {"<html>gateway</html>", nullptr, ErrorKind::BadAnswer, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        if (c.yields) {
            EXPECT_EQ(compact(unwrapEnvelope(c.body)), QByteArray(c.yields));
            continue;
        }
        // ADD_FAILURE records the failure without throwing, so it does not land in the catch
        // below.
        try {
            unwrapEnvelope(c.body);
            ADD_FAILURE() << "expected a failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind);
            const std::string expected = *c.text ? c.text : "not JSON";
            EXPECT_NE(e.text().find(expected), std::string::npos) << e.text();
        }
    }
}

TEST(WebServiceEnvelope, HttpStatusesHaveTheServiceTextsElseTheTransportText) {
    const struct {
        int status;
        const char* text;
        ErrorKind kind;
    } cases[] = {
        {401, "未授权，请重新登录", ErrorKind::Refused},
        {403, "拒绝访问", ErrorKind::Refused},
        {404, "请求错误，未找到该资源", ErrorKind::Refused},
        {500, "服务器错误", ErrorKind::Refused},
        {502, "transport says bad gateway", ErrorKind::Failed},
        {0, "transport says connection refused", ErrorKind::Failed},
    };
    for (const auto& c : cases) {
        // Rows such as 401 are also given "transport says bad gateway", so the exact comparison
        // proves that the fixed text replaced it. Statuses 502 and 0 have no fixed text and keep
        // the transport's, with kind Failed.
        const Error error =
            statusFailure(c.status, QStringLiteral("transport says %1")
                                        .arg(c.status == 0 ? "connection refused" : "bad gateway"));
        EXPECT_EQ(error.text(), c.text) << c.status;
        EXPECT_EQ(error.kind(), c.kind) << c.status;
    }
}

} // namespace
} // namespace vantrel::webservice
