/*
 * Gathers the chosen keyboard sources into one composite backend and makes the web service client
 * on first demand. The constructor picks the sources: hidapi is left out for screenshots, the
 * virtual keyboard joins for a demo or a screenshot, and a socket folder adds its own part.
 */
#include "ui/program_backends.h"

#include "sim/model.h"
#include "tools/sim/fake_vendor_service.h"

namespace vantrel::ui {

ProgramBackends::ProgramBackends(Clock& clock, const BackendChoice& choice)
    : m_clock(clock), m_virtualKeyboard(choice.demo || choice.screenshot), m_hid(clock),
      m_virtual(clock) {
    std::vector<HidBackend*> parts;
    if (!choice.screenshot)
        parts.push_back(&m_hid);
    if (choice.demo || choice.screenshot) {
        m_virtual.addKeyboard(sim::modelByName(choice.model.toStdString()));
        parts.push_back(&m_virtual);
    }
    if (!choice.deviceDir.isEmpty()) {
        m_sockets = std::make_unique<SocketBackend>(clock);
        m_sockets->watchDirectory(choice.deviceDir);
        // Keyboards already served are listed from the start.
        m_sockets->scanNow();
        parts.push_back(m_sockets.get());
    }
    // The parts are raw pointers to members declared before the composite, so they are destroyed
    // after it.
    m_composite = std::make_unique<CompositeBackend>(parts);
}

ProgramBackends::~ProgramBackends() {
    if (m_webService)
        m_webService->cancelRequests();
}

webservice::WebServiceClient&
ProgramBackends::webService(const webservice::WebServiceSettings& configured) {
    // The first call fixes the settings; later calls get the same client whatever they pass.
    if (m_webService)
        return *m_webService;
    webservice::WebServiceSettings settings = configured;
    if (m_virtualKeyboard) {
        m_fakeService = std::make_unique<sim::FakeVendorService>();
        // A fake that cannot listen leaves the demo offline, which it handles like any other.
        settings = {m_fakeService->listenLocally() != 0 ? m_fakeService->address() : QString(), {}};
    }
    m_webService = std::make_unique<webservice::WebServiceClient>(settings, m_clock);
    return *m_webService;
}

} // namespace vantrel::ui
