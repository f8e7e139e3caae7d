#include "app/startup_sequence.h"

namespace vantrel {

StartupSequence::StartupSequence(HidBackend& backend, Clock& clock)
    : m_backend(backend), m_clock(clock) {}

// Later objects may hold on to earlier ones: tear down in reverse creation order.
StartupSequence::~StartupSequence() {
    m_scaling.reset();
    m_router.reset();
    m_appEvents.reset();
    m_sdk.reset();
}

void StartupSequence::run() {
    if (hasRun())
        return;
    // The facade first: connect and disconnect notices are handled from the very start.
    m_sdk = std::make_unique<DeviceSdk>(m_backend, m_clock);
    m_order.emplace_back("DeviceSdk");
    m_appEvents = std::make_unique<AppEvents>();
    m_order.emplace_back("appEvents");
    m_router = std::make_unique<Router>();
    m_order.emplace_back("router");
    m_scaling = std::make_unique<TextScaling>(m_clock);
    m_order.emplace_back("scaling");
}

} // namespace vantrel
