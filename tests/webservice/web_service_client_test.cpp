// The web service client against the local fake service over real HTTP on 127.0.0.1.

#include "features/webservice/web_service_client.h"
#include "sim/boot_loader_part.h"
#include "tools/sim/fake_vendor_service.h"
#include "webservice/network_wait.h"

#include <gtest/gtest.h>

namespace vantrel::webservice {
namespace {

using test::failureOverNetwork;
using test::overNetwork;

// Runs the client's coroutines against a fake service in the same process, which starts afresh for
// each test. A test may script or hold back a path, starts a call with overNetwork or watch, and
// then inspects the result and the service's request log. Two kinds of time are involved: sockets
// progress while the event loop turns, but the client's time-out follows the virtual clock, which
// moves when a test advances it.
constexpr auto kKey = "0123456789ABCDEF0123456789ABCDEF";
// Board id, vendor id and product id; the short product id makes the zero padding visible, as 0x0A
// must go out as 000a.
const KeyboardIds kKeyboard{0x380001, 0x1234, 0x0A};

// The clock and the service belong to the fixture, while clients are made inside the test bodies
// and so are gone before either of them is destroyed.
class WebServiceClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(service.listenLocally(), 0); }

    std::unique_ptr<WebServiceClient> clientWithKey(const QString& key = kKey) {
        return std::make_unique<WebServiceClient>(WebServiceSettings{service.address(), key},
                                                  clock);
    }
    // Call this only after a request has arrived, because back() on an empty list is undefined.
    const sim::FakeVendorService::SeenRequest& lastRequest() const {
        return service.requests().back();
    }

    VirtualClock clock;
    sim::FakeVendorService service;
};

TEST_F(WebServiceClientTest, FetchesTheFirstGenerationListWithKeyAndJsonHeaders) {
    const auto client = clientWithKey();
    const auto switches = overNetwork(client->getAxisList());
    ASSERT_EQ(switches.size(), 5u);
    EXPECT_EQ(switches[1].axisId, 7);
    EXPECT_EQ(switches[1].name, "Ice Magnetic");
    EXPECT_EQ(switches[1].driveRange, "3.4");
    EXPECT_EQ(switches[1].axisRangeMax, 3400);

    const auto& request = lastRequest();
    EXPECT_EQ(request.path, "/api/v1/getAxisList");
    EXPECT_EQ(request.header("Qv-API-Key"), kKey);
    EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
    // Only the presence of t is checked, not its value.
    EXPECT_TRUE(request.query.hasQueryItem("t"));
}

TEST_F(WebServiceClientTest, NamesTheKeyboardForTheThirdGenerationGroups) {
    // The temporary client lives until the end of this full expression, so it outlasts the
    // request. Keeping the task and letting the client go first would end the call as Cancelled.
    const auto groups = overNetwork(clientWithKey()->getAxisListV3(kKeyboard));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].typeNameEn, "Magnetic switches");
    ASSERT_EQ(groups[0].switches.size(), 2u);
    const AxisDetail expected{102, 3400, 15};
    EXPECT_EQ(groups[0].switches[1].detail, expected);

    const auto& query = lastRequest().query;
    EXPECT_EQ(lastRequest().path, "/api/v1/getAxisListV3");
    // Ids go out as lower-case hex without a prefix, padded to eight digits for the board and four
    // for vid and pid: 0x380001 becomes 00380001.
    EXPECT_EQ(query.queryItemValue("board_id"), "00380001");
    EXPECT_EQ(query.queryItemValue("vid"), "1234");
    EXPECT_EQ(query.queryItemValue("pid"), "000a");
    EXPECT_TRUE(query.hasQueryItem("t"));
}

TEST_F(WebServiceClientTest, FirmwareRecordAndItsImageWhichTheVirtualKeyboardAccepts) {
    const auto client = clientWithKey();
    const auto pack = overNetwork(client->getFirmwarePack(kKeyboard));
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(lastRequest().path, "/api/v1/getKeyboardFirmware");
    EXPECT_EQ(lastRequest().query.queryItemValue("board_id"), "00380001");
    EXPECT_EQ(pack->firmware.version, "v1.0.9.0");
    EXPECT_TRUE(pack->firmware.fileName.endsWith(".bin"));
    ASSERT_EQ(pack->firmwares.size(), 2u);
    EXPECT_EQ(pack->firmwares[1].version, "v1.0.8.0");

    // The file field of the record is passed on as it came, so this also shows that the record
    // leads to a downloadable image.
    const QByteArray image = overNetwork(client->downloadImage(pack->firmware.file));
    const Bytes bytes(image.begin(), image.end());
    EXPECT_EQ(sim::checkFirmwareImage(bytes), (sim::VersionBytes{1, 0, 9, 0}));
    // The image is a plain download: no key goes with it.
    EXPECT_FALSE(lastRequest().hasHeader("Qv-API-Key"));
}

TEST_F(WebServiceClientTest, AnEmptyKeySendsNoKeyHeader) {
    overNetwork(clientWithKey(QString())->getAxisList());
    EXPECT_FALSE(lastRequest().hasHeader("Qv-API-Key"));
}

TEST_F(WebServiceClientTest, EnvelopeNullYieldsNoRecordAndFailuresShowTheServiceTexts) {
    // A successful envelope with null data is a valid answer meaning no record, so the call
    // returns nullopt and does not throw.
    service.script("/api/v1/getKeyboardFirmware", 200, R"({"code":200,"msg":"ok","data":null})");
    EXPECT_EQ(overNetwork(clientWithKey()->getFirmwarePack(kKeyboard)), std::nullopt);

    // The first two rows fail inside the envelope although HTTP says 200, and there a filled msg
    // is the text shown. The rows from 401 to 500 fail by HTTP status and get fixed texts. So code
    // 403 in a body shows its own msg, while HTTP status 403 shows 拒绝访问.
    const struct {
        int status;
        const char* body;
        const char* text; // nullptr: the transport's own text
        ErrorKind kind;
    } cases[] = {
        {200, R"({"code":500})", "请求失败", ErrorKind::Refused},
        {200, R"({"code":403,"msg":"设备未登记"})", "设备未登记", ErrorKind::Refused},
        {401, "{}", "未授权，请重新登录", ErrorKind::Refused},
        {403, "{}", "拒绝访问", ErrorKind::Refused},
        {404, "{}", "请求错误，未找到该资源", ErrorKind::Refused},
        {500, "{}", "服务器错误", ErrorKind::Refused},
        {502, "{}", nullptr, ErrorKind::Failed},
        {200, "not json", nullptr, ErrorKind::BadAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.body);
        service.script("/api/v1/getAxisList", c.status, c.body);
        const auto client = clientWithKey();
        QStringList told; // what the window is told to show
        client->setFailureNotice([&told](const QString& text) { told << text; });
        const auto error = failureOverNetwork(client->getAxisList());
        ASSERT_TRUE(error.has_value());
        // Comparing with a one-element list checks that the notice came exactly once and carried
        // the same text as the thrown error.
        EXPECT_EQ(told, QStringList{QString::fromStdString(error->text())});
        EXPECT_EQ(error->kind(), c.kind);
        if (c.text) {
            EXPECT_EQ(error->text(), c.text);
        }
        // Rows without a fixed text are held only to this: the message is not empty and does not
        // contain the key.
        EXPECT_FALSE(error->text().empty());
        EXPECT_EQ(error->text().find(kKey), std::string::npos);
    }
}

TEST_F(WebServiceClientTest, WithoutUsableSettingsEveryCallFailsAtOnce) {
    const WebServiceSettings unusable[] = {
        {QString(), kKey},
        {QStringLiteral("http://service.example"), kKey}, // plain http off this machine
        {QStringLiteral("ftp://127.0.0.1"), kKey},
        {service.address(), QStringLiteral("SECRET KEY\r\nX-Injected: 1")},
    };
    for (const auto& settings : unusable) {
        SCOPED_TRACE(settings.address.toStdString());
        WebServiceClient client(settings, clock);
        EXPECT_FALSE(client.isAvailable());
        // Offline use is quiet.
        client.setFailureNotice([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
        // watch is used here because it does not turn the event loop; overNetwork would also let
        // through a failure that arrived later.
        auto list = test::watch(client.getAxisList());
        auto groups = test::watch(client.getAxisListV3(kKeyboard));
        auto firmware = test::watch(client.getFirmwarePack(kKeyboard));
        auto image = test::watch(client.downloadImage("/files/vantrel-1.0.9.0.bin"));
        // Ended before the event loop turned once.
        for (const std::exception_ptr& error :
             {list->error, groups->error, firmware->error, image->error}) {
            ASSERT_TRUE(error);
            EXPECT_EQ(errorKindOf(error), ErrorKind::Failed);
            try {
                std::rethrow_exception(error);
            } catch (const Error& e) {
                // The error has to repeat the client's stated reason, and that reason must not
                // quote the key, not even when the key is what made the settings unusable.
                EXPECT_EQ(e.text(), client.unavailableReason());
                EXPECT_FALSE(e.text().empty());
                EXPECT_EQ(e.text().find("SECRET"), std::string::npos);
                EXPECT_EQ(e.text().find(kKey), std::string::npos);
            }
        }
    }
    WebServiceClient offline(WebServiceSettings{}, clock);
    EXPECT_NE(offline.unavailableReason().find("VANTREL_SERVICE_URL"), std::string::npos);
    // The last row points at this running service, so a request sent in spite of the bad key would
    // appear in its log.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(WebServiceClientTest, AnUnansweredRequestEndsAfter5000MsOnTheClock) {
    service.holdUnanswered("/api/v1/getAxisList");
    const auto client = clientWithKey();
    auto outcome = test::watch(client->getAxisList());
    // The clock may move only once the request has arrived, so that the call is known to be
    // waiting for its answer.
    ASSERT_TRUE(test::turnEventLoopUntil([&] { return !service.requests().empty(); }));
    // The clock stops at 4999 ms, where the call must still be open, and the next millisecond ends
    // it. The loop is not turned in between, so the call has to end inside advance itself.
    clock.advance(WebServiceClient::kTimeoutMs - 1);
    EXPECT_FALSE(outcome->done);
    clock.advance(1);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(errorKindOf(outcome->error), ErrorKind::Timeout);
    try {
        std::rethrow_exception(outcome->error);
    } catch (const Error& e) {
        EXPECT_NE(e.text().find("5000 ms"), std::string::npos) << e.text();
        EXPECT_EQ(e.text().find(kKey), std::string::npos);
    }
}

TEST_F(WebServiceClientTest, TheOwnerGoingEndsItsRequestsAsCancelled) {
    service.holdUnanswered("/api/v1/getAxisListV3");
    auto client = clientWithKey();
    auto first = test::watch(client->getAxisListV3(kKeyboard));
    ASSERT_TRUE(test::turnEventLoopUntil([&] { return service.requests().size() == 1; }));
    client->cancelRequests();
    // No loop turn comes between cancelRequests and this check: the waiting task must have ended
    // by the time the call returns.
    ASSERT_TRUE(first->done);
    EXPECT_EQ(errorKindOf(first->error), ErrorKind::Cancelled);

    // Requests after a cancel run normally; destroying the client ends those still running.
    auto second = test::watch(client->getAxisListV3(kKeyboard));
    // The log keeps the cancelled request, so the second one brings the count to 2.
    ASSERT_TRUE(test::turnEventLoopUntil([&] { return service.requests().size() == 2; }));
    client.reset();
    ASSERT_TRUE(second->done);
    EXPECT_EQ(errorKindOf(second->error), ErrorKind::Cancelled);
    // No time-out is left behind to fire on a client that is gone.
    EXPECT_FALSE(clock.hasPending());
}

TEST_F(WebServiceClientTest, AnAnswerLargerThanTheBoundIsRefused) {
    // The body is one byte longer than the client accepts, and status 200 keeps the fixed HTTP
    // texts out of play.
    service.script("/api/v1/getAxisList", 200,
                   QByteArray(WebServiceClient::kMaxAnswerBytes + 1, ' '));
    const auto error = failureOverNetwork(clientWithKey()->getAxisList());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), ErrorKind::BadAnswer);
}

} // namespace
} // namespace vantrel::webservice
