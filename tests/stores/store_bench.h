#pragma once

// The device page's stores over virtual keyboards plugged into the in-process backend, in
// virtual time.

#include "device/device_sdk.h"
#include "device/inprocess/in_process_backend.h"
#include "features/device/device_session.h"
#include "sim/model.h"
#include "support/virtual_time.h"

#include <QObject>
#include <QVariant>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace vantrel::test {

// Records every emission of one signal with its arguments.
template <class Object, class... Args> class Spy {
public:
    Spy(Object* sender, void (Object::*signal)(Args...)) {
        QObject::connect(sender, signal, &m_context, [this](Args... args) {
            m_calls.push_back(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...});
        });
    }
    int count() const { return int(m_calls.size()); }
    const QVariantList& at(int i) const { return m_calls.at(std::size_t(i)); }
    auto begin() const { return m_calls.begin(); }
    auto end() const { return m_calls.end(); }

private:
    QObject m_context;
    std::vector<QVariantList> m_calls;
};

// A keyboard of the given model reached through its receiver instead of its cable.
inline sim::Model throughReceiver(sim::Model model) {
    for (auto& collection : model.descriptor.collections)
        collection.usagePage = kReceiverUsagePage;
    return model;
}

inline sim::Model inBootLoader(sim::Model model) {
    model.identity.runMode = sim::kRunModeBootLoader;
    return model;
}

class StoreBench {
public:
    explicit StoreBench(const std::vector<sim::Model>& models) {
        for (const auto& model : models)
            keyboards.push_back(backend.addKeyboard(model));
        sdk = std::make_unique<DeviceSdk>(backend, clock);
        session = std::make_unique<DeviceSession>(*sdk, clock);
    }
    explicit StoreBench(const std::string& model) : StoreBench({sim::modelByName(model)}) {}

    template <class T> T run(QCoro::Task<T> task) { return finish(clock, std::move(task), 600000); }

    // Connects the way the connect button does and opens the device page.
    std::optional<QStringList> connectAndOpen() {
        if (!run(session->device().connectDevice(true)))
            return std::nullopt;
        if (!run(session->device().getProtocolVersion()))
            return std::nullopt;
        return run(session->openPage());
    }

    // Lets virtual time run until nothing is pending (debounces, deferred reads).
    void settle(qint64 limitMs = 600000) {
        const qint64 start = clock.nowMs();
        while (clock.nowMs() - start < limitMs && clock.advanceToNext()) {
        }
    }

    std::shared_ptr<sim::VirtualKeyboard> keyboard(std::size_t i = 0) { return keyboards.at(i); }

    VirtualClock clock;
    InProcessBackend backend{clock};
    std::vector<std::shared_ptr<sim::VirtualKeyboard>> keyboards;
    std::unique_ptr<DeviceSdk> sdk;
    std::unique_ptr<DeviceSession> session;
};

// The requests a keyboard received, in order.
inline std::vector<Bytes> requestsTo(const sim::VirtualKeyboard& keyboard) {
    std::vector<Bytes> requests;
    for (const auto& record : keyboard.traffic())
        if (record.direction == sim::TrafficRecord::Direction::ToKeyboard)
            requests.push_back(record.data);
    return requests;
}

inline bool startsWith(const Bytes& data, const Bytes& prefix) {
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

// Index of the first request starting with `prefix`, -1 when none.
inline long firstIndexOf(const std::vector<Bytes>& requests, const Bytes& prefix) {
    for (std::size_t i = 0; i < requests.size(); ++i)
        if (startsWith(requests[i], prefix))
            return long(i);
    return -1;
}

inline long countOf(const std::vector<Bytes>& requests, const Bytes& prefix) {
    return std::count_if(requests.begin(), requests.end(),
                         [&](const Bytes& r) { return startsWith(r, prefix); });
}

} // namespace vantrel::test
