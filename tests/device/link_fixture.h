#pragma once

#include "device/device_sdk.h"
#include "support/fake_hid.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

namespace vantrel::test {

// A facade over a fake backend in virtual time, with one wired keyboard plugged in.
class LinkTest : public ::testing::Test {
protected:
    LinkTest() : backend(clock), sdk(backend, clock) {
        keyboard = backend.plugKeyboard();
        clock.advance(200); // let the reconnection that a plug-in starts run its course
    }

    // Lists and opens the keyboard; yields its id.
    QString connect(const std::shared_ptr<FakeHidDevice>& device) {
        auto records = finish(clock, sdk.getDevices());
        for (const auto& record : records)
            if (record.data == device) {
                EXPECT_TRUE(finish(clock, sdk.init(record.id)).has_value());
                return record.id;
            }
        ADD_FAILURE() << "device not listed";
        return {};
    }
    QString connect() { return connect(keyboard); }

    VirtualClock clock;
    FakeBackend backend;
    DeviceSdk sdk;
    std::shared_ptr<FakeHidDevice> keyboard;
};

inline Frame frameOf(std::initializer_list<long long> values) {
    return buildFrame(values);
}

} // namespace vantrel::test
