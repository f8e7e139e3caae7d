#pragma once

// Where the desktop program finds keyboards: real ones through hidapi, the built-in virtual
// keyboard (--demo, and alone for screenshots) and keyboards served as sockets in a watched
// folder (--device-dir, as vantrelctl uses it), together as one backend. Also the program's one
// client of the vendor web service: the configured service, or with the virtual keyboard a local
// fake of it on a free port, so that the demo shows switch names and a firmware update.

#include "device/inprocess/in_process_backend.h"
#include "device/transport/composite_backend.h"
#include "device/transport/hidapi_backend.h"
#include "device/transport/socket_backend.h"
#include "features/webservice/web_service_client.h"

#include <QString>
#include <memory>

namespace vantrel::sim {
class FakeVendorService;
}

namespace vantrel::ui {

struct BackendChoice {
    bool demo = false;
    // Virtual keyboard model for --demo and screenshots.
    QString model = QStringLiteral("vantrel75");
    // Folder of keyboards served as sockets; empty for none.
    QString deviceDir;
    // A screenshot shows the virtual keyboard only, so pictures do not depend on the desk.
    bool screenshot = false;
};

class ProgramBackends {
public:
    ProgramBackends(Clock& clock, const BackendChoice& choice);
    ~ProgramBackends();
    HidBackend& backend() { return *m_composite; }
    // The web service client, made on first use from `configured` (ignored when the virtual
    // keyboard is used: the local fake serves then). It outlives every store that uses it; its
    // requests end with Cancelled when the backends go.
    webservice::WebServiceClient& webService(const webservice::WebServiceSettings& configured);

private:
    Clock& m_clock;
    bool m_virtualKeyboard = false;
    HidapiBackend m_hid;
    InProcessBackend m_virtual;
    std::unique_ptr<SocketBackend> m_sockets;
    std::unique_ptr<CompositeBackend> m_composite;
    std::unique_ptr<sim::FakeVendorService> m_fakeService;
    // Last: its requests end before the fake service goes.
    std::unique_ptr<webservice::WebServiceClient> m_webService;
};

} // namespace vantrel::ui
