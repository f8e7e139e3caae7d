#pragma once

// Where the desktop program finds keyboards: real ones through hidapi, the built-in virtual
// keyboard (--demo, and alone for screenshots) and keyboards served as sockets in a watched
// folder (--device-dir, as vantrelctl uses it), together as one backend.

#include "device/inprocess/in_process_backend.h"
#include "device/transport/composite_backend.h"
#include "device/transport/hidapi_backend.h"
#include "device/transport/socket_backend.h"

#include <QString>
#include <memory>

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
    HidBackend& backend() { return *m_composite; }

private:
    HidapiBackend m_hid;
    InProcessBackend m_virtual;
    std::unique_ptr<SocketBackend> m_sockets;
    std::unique_ptr<CompositeBackend> m_composite;
};

} // namespace vantrel::ui
