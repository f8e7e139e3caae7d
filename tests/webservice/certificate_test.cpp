// The client refuses a service whose certificate does not verify, and there is no way around it.

#include "features/webservice/web_service_client.h"
#include "tools/sim/fake_vendor_service.h"
#include "webservice/network_wait.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <gtest/gtest.h>

namespace vantrel::webservice {
namespace {

// Calls one https service twice, first with Qt's default trust list and then with the service's
// own self-signed certificate added to it. The service object is shared, so its request log runs
// across both calls: empty after the refusal, one entry after the accepted call. testData yields
// empty bytes when a file cannot be opened, which then shows up as a null certificate or key
// before the service starts.
QByteArray testData(const char* name) {
    QFile file(QStringLiteral(VANTREL_WEBSERVICE_TEST_DATA "/%1").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WebServiceCertificate, ASelfSignedServiceIsRefusedBeforeAnyRequestReachesIt) {
    // Without TLS support the handshake would fail as well, and the refusal would say nothing
    // about the certificate.
    ASSERT_TRUE(QSslSocket::supportsSsl());
    const QSslCertificate certificate(testData("self_signed.crt"), QSsl::Pem);
    const QSslKey key(testData("self_signed.key"), QSsl::Rsa, QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());
    ASSERT_FALSE(key.isNull());

    sim::FakeVendorService service;
    service.serveSecurely(certificate, key);
    ASSERT_NE(service.listenLocally(), 0);
    ASSERT_TRUE(service.address().startsWith("https://"));

    VirtualClock clock;
    WebServiceClient client(WebServiceSettings{service.address(), "SECRETKEY0123"}, clock);
    const auto error = test::failureOverNetwork(client.getAxisList());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), ErrorKind::Failed);
    EXPECT_NE(error->text().find("SSL"), std::string::npos) << error->text();
    EXPECT_EQ(error->text().find("SECRETKEY0123"), std::string::npos);
    EXPECT_TRUE(service.requests().empty());

    // The same server is fine once its certificate is trusted: the refusal was the certificate.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    trusting.addCaCertificate(certificate);
    // The default configuration is shared by the whole process, so it is set before the second
    // client is built and put back before the expectations run.
    QSslConfiguration::setDefaultConfiguration(trusting);
    WebServiceClient trustingClient(WebServiceSettings{service.address(), "SECRETKEY0123"}, clock);
    const auto switches = test::overNetwork(trustingClient.getAxisList());
    QSslConfiguration::setDefaultConfiguration(original);
    EXPECT_FALSE(switches.empty());
    EXPECT_EQ(service.requests().size(), 1u);
}

} // namespace
} // namespace vantrel::webservice
