#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vantrel {

using EventPayload = std::any;
using EventHandler = std::function<void(const EventPayload&)>;
// Handlers are removed by the id their subscription returned.
using SubscriptionId = std::uint64_t;

// Named publish/subscribe channel. Handlers of a name run in subscription order; a handler that
// throws is skipped over so the others still run.
class EventBus {
public:
    virtual ~EventBus() = default;

    // Throws Error("Handler must be a function") for an empty handler.
    SubscriptionId subscribe(const std::string& name, EventHandler handler);
    void publish(const std::string& name, const EventPayload& payload);
    // A name left without handlers is forgotten.
    void unsubscribe(const std::string& name, SubscriptionId id);
    void clear();
    bool hasHandlers(const std::string& name) const { return m_events.count(name) > 0; }

private:
    struct Entry {
        SubscriptionId id;
        EventHandler handler;
    };
    std::map<std::string, std::vector<Entry>> m_events;
    SubscriptionId m_nextId = 1;
};

} // namespace vantrel
