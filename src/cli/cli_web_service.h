#pragma once

// The vendor web service as vantrelctl reaches it: the address and key from the environment
// (VANTREL_SERVICE_URL, VANTREL_SERVICE_KEY), and what it is told about the connected keyboard.

#include "cli/cli_session.h"
#include "features/performance/performance_store.h"
#include "features/webservice/web_service_client.h"

#include <QString>

#include <memory>
#include <optional>

namespace vantrel::cli {

struct CliWebService {
    std::unique_ptr<webservice::WebServiceClient> client;
    webservice::KeyboardIds keyboard;
};

// Connects the keyboard and reads what the service needs to know about it.
QCoro::Task<CliWebService> connectWithWebService(CliSession& session);

// Finds the keyboard's switch library into `store`; the failure's text when the service could
// not name the switches (the library then stays empty), none when it did.
QCoro::Task<std::optional<QString>> findSwitchLibrary(PerformanceStore& store,
                                                      CliWebService& service);

} // namespace vantrel::cli
