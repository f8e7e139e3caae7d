#include "cli/cli_web_service.h"

#include <exception>

namespace vantrel::cli {

QCoro::Task<CliWebService> connectWithWebService(CliSession& session) {
    const DeviceRecord device = co_await session.connect();
    const DeviceIdentity identity = co_await session.sdk().deviceController().getDevicesInfo();
    CliWebService service;
    service.keyboard = {identity.boardId, std::uint16_t(std::max(device.vendorId, 0)),
                        std::uint16_t(std::max(device.productId, 0))};
    // The command line keeps no preferences: the environment says where the service is.
    const webservice::WebServiceSettings settings = webservice::resolveSettings(
        webservice::processEnvironment(), [](const QString&) { return std::nullopt; });
    service.client = std::make_unique<webservice::WebServiceClient>(settings, session.clock());
    co_return service;
}

QCoro::Task<std::optional<QString>> findSwitchLibrary(PerformanceStore& store,
                                                      CliWebService& service) {
    const webservice::KeyboardIds keyboard = service.keyboard;
    store.useWebService(service.client.get(), [keyboard] { return keyboard; });
    std::exception_ptr failure;
    try {
        co_await store.getAxisList();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return std::nullopt;
    // A keyboard that left is the command's failure; anything else only leaves the switches
    // unnamed.
    if (errorKindOf(failure) == ErrorKind::KeyboardGone)
        std::rethrow_exception(failure);
    co_return QString::fromStdString(failureTextOf(failure));
}

} // namespace vantrel::cli
