#include "device/event_bus.h"

#include "protocol/error.h"

#include <algorithm>

namespace vantrel {

SubscriptionId EventBus::subscribe(const std::string& name, EventHandler handler) {
    if (!handler)
        throw Error(ErrorKind::BadInput, failure::kHandlerNotCallable);
    const SubscriptionId id = m_nextId++;
    m_events[name].push_back(Entry{id, std::move(handler)});
    return id;
}

void EventBus::publish(const std::string& name, const EventPayload& payload) {
    auto it = m_events.find(name);
    if (it == m_events.end())
        return;
    // Handlers may subscribe or unsubscribe while we call them: work on a copy.
    const std::vector<Entry> handlers = it->second;
    for (const auto& entry : handlers) {
        try {
            entry.handler(payload);
        } catch (...) {
            // One failing subscriber must not disturb the others or the transport.
        }
    }
}

void EventBus::unsubscribe(const std::string& name, SubscriptionId id) {
    auto it = m_events.find(name);
    if (it == m_events.end())
        return;
    auto& list = it->second;
    list.erase(
        std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }),
        list.end());
    if (list.empty())
        m_events.erase(it);
}

void EventBus::clear() {
    m_events.clear();
}

} // namespace vantrel
