#pragma once

// The objects the interface creates once, before its first page, in this order: the device
// facade, the interface's event channel, the router and the text-size scaling.

#include "app/app_events.h"
#include "app/router.h"
#include "app/text_scaling.h"
#include "device/device_sdk.h"

#include <memory>
#include <string>
#include <vector>

namespace vantrel {

class StartupSequence {
public:
    StartupSequence(HidBackend& backend, Clock& clock);
    ~StartupSequence();

    // Creates the objects; later calls do nothing.
    void run();
    bool hasRun() const { return m_sdk != nullptr; }

    // Valid after run().
    DeviceSdk& deviceSdk() { return *m_sdk; }
    AppEvents& appEvents() { return *m_appEvents; }
    Router& router() { return *m_router; }
    TextScaling& scaling() { return *m_scaling; }

    // Names of the objects in creation order ("DeviceSdk", "appEvents", "router", "scaling").
    const std::vector<std::string>& creationOrder() const { return m_order; }

private:
    HidBackend& m_backend;
    Clock& m_clock;
    std::unique_ptr<DeviceSdk> m_sdk;
    std::unique_ptr<AppEvents> m_appEvents;
    std::unique_ptr<Router> m_router;
    std::unique_ptr<TextScaling> m_scaling;
    std::vector<std::string> m_order;
};

} // namespace vantrel
