#include "ui/program_backends.h"

#include "sim/model.h"

namespace vantrel::ui {

ProgramBackends::ProgramBackends(Clock& clock, const BackendChoice& choice)
    : m_hid(clock), m_virtual(clock) {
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
    m_composite = std::make_unique<CompositeBackend>(parts);
}

} // namespace vantrel::ui
