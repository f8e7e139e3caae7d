#pragma once

// The facade connected to one virtual keyboard through the in-process backend, in virtual time,
// plus raw exchanges for checking the keyboard's answer bytes themselves.

#include "device/device_sdk.h"
#include "device/inprocess/in_process_backend.h"
#include "sim_test_support.h"
#include "support/bytes.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::test {

class KeyboardFlow {
public:
    explicit KeyboardFlow(const std::string& model)
        : keyboard(backend.addKeyboard(sim::modelByName(model))) {
        const auto records = finish(clock, sdk.deviceBase().getDevices());
        if (records.size() != 1 || !finish(clock, sdk.deviceBase().init(records[0].id)))
            throw std::runtime_error("the virtual keyboard did not connect");
    }

    template <class T> T run(QCoro::Task<T> task) { return finish(clock, std::move(task)); }

    // One request straight to the keyboard, unseen by the facade; yields the keyboard's answer.
    Bytes exchange(const Frame& request) {
        const std::size_t before = keyboard->traffic().size();
        sim::KeyboardHost* host = keyboard->host();
        keyboard->attach(nullptr);
        keyboard->receiveOutputReport(0, toBytes(request));
        keyboard->attach(host);
        const auto& traffic = keyboard->traffic();
        for (std::size_t i = traffic.size(); i > before; --i)
            if (traffic[i - 1].direction == sim::TrafficRecord::Direction::FromKeyboard)
                return traffic[i - 1].data;
        throw std::runtime_error("the keyboard did not answer");
    }

    // Raw requests and the keyboard's answers, in order; each frame written as leading hex bytes.
    struct Exchange {
        const char* note;
        const char* request;
        const char* answer;
    };
    // Sends every request and expects its answer byte for byte.
    void expectAnswers(const std::vector<Exchange>& script) {
        for (const auto& step : script) {
            SCOPED_TRACE(step.note);
            EXPECT_EQ(hexOf(exchange(frameOf(step.request))), hexOf(reportOf(step.answer)));
        }
    }

    VirtualClock clock;
    InProcessBackend backend{clock};
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    DeviceSdk sdk{backend, clock};
};

} // namespace vantrel::test
