#pragma once

// Typed events: one channel per event, and one rule for all of them.

#include "protocol/error.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantrel {

// Handlers are removed by the id their subscription returned.
using SubscriptionId = std::uint64_t;

// Logs the failure of a handler of `event` (qWarning with the event's name and the failure).
void logHandlerFailure(const char* event, const std::exception_ptr& failure);

// One event with its payload type and its subscribers. Handlers run in subscription order; a
// handler that throws is logged and the others still run, so neither the other subscribers nor
// whoever publishes ever sees a subscriber's failure. Handlers may subscribe and unsubscribe
// while the event is published: a handler added meanwhile is first called on the next
// publication, one removed meanwhile (or whose channel is destroyed) is not called any more.
template <typename Payload> class EventChannel {
public:
    using Handler = std::function<void(const Payload&)>;

    // `name` (a string literal) names the event in log lines.
    explicit EventChannel(const char* name) : m_name(name) {}
    ~EventChannel() { clear(); }
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    const char* name() const { return m_name; }
    bool hasHandlers() const { return !m_entries.empty(); }

    // Throws Error("Handler must be a function") for an empty handler.
    SubscriptionId subscribe(Handler handler) {
        if (!handler)
            throw Error(ErrorKind::BadInput, failure::kHandlerNotCallable);
        const SubscriptionId id = m_nextId++;
        m_entries.push_back(std::make_shared<Entry>(id, std::move(handler)));
        return id;
    }

    void unsubscribe(SubscriptionId id) {
        std::erase_if(m_entries, [id](const std::shared_ptr<Entry>& entry) {
            if (entry->id != id)
                return false;
            entry->active = false;
            return true;
        });
    }

    // Removes every handler.
    void clear() {
        for (const auto& entry : m_entries)
            entry->active = false;
        m_entries.clear();
    }

    void publish(const Payload& payload) const {
        // Both copied: a handler may change the list, or end the channel's owner.
        const char* name = m_name;
        const std::vector<std::shared_ptr<Entry>> entries = m_entries;
        for (const auto& entry : entries) {
            if (!entry->active)
                continue;
            try {
                entry->handler(payload);
            } catch (...) {
                logHandlerFailure(name, std::current_exception());
            }
        }
    }

private:
    struct Entry {
        Entry(SubscriptionId id, Handler handler) : id(id), handler(std::move(handler)) {}
        SubscriptionId id;
        Handler handler;
        bool active = true;
    };

    const char* m_name;
    std::vector<std::shared_ptr<Entry>> m_entries;
    SubscriptionId m_nextId = 1;
};

} // namespace vantrel
