#pragma once

#include "device/device_sdk.h"
#include "support/fake_hid.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vantrel::test {

// One operation: the whole frame it must write, the answer, and a check of the decoded result.
struct ExchangeCase {
    std::string name;
    Bytes request;
    Bytes answer;
    std::function<void()> runAndCheck;
};

// A facade over a fake backend in virtual time, with one wired keyboard plugged in.
class LinkTest : public ::testing::Test {
protected:
    LinkTest() : backend(clock), sdk(backend, clock) {
        keyboard = backend.plugKeyboard();
        clock.advance(200); // let the reconnection that a plug-in starts run its course
    }

    // Lists and opens the keyboard; yields its id.
    QString connect(const std::shared_ptr<FakeHidDevice>& device) {
        auto records = finish(clock, sdk.deviceBase().getDevices());
        for (const auto& record : records)
            if (record.data == device) {
                EXPECT_TRUE(finish(clock, sdk.deviceBase().init(record.id)).has_value());
                return record.id;
            }
        ADD_FAILURE() << "device not listed";
        return {};
    }
    QString connect() { return connect(keyboard); }

    // The frames written from write number `first` on.
    std::vector<Bytes> writtenSince(std::size_t first) const {
        std::vector<Bytes> frames;
        for (std::size_t i = first; i < keyboard->writes().size(); ++i)
            frames.push_back(keyboard->writes()[i].data);
        return frames;
    }

    // The distinct values of byte `at` among the frames written with this class and command.
    std::set<int> fieldsWritten(int commandClass, int command, std::size_t at) const {
        std::set<int> values;
        for (const auto& w : keyboard->writes())
            if (w.data[0] == commandClass && w.data[1] == command)
                values.insert(w.data[at]);
        return values;
    }

    // Runs each case: scripts its answer, runs it, and checks it wrote exactly its one frame.
    void runExchangeCases(const std::vector<ExchangeCase>& cases, qint64 answerDelayMs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::size_t first = keyboard->writes().size();
            keyboard->expect(c.request, {{c.answer, answerDelayMs}});
            c.runAndCheck();
            EXPECT_EQ(writtenSince(first), std::vector<Bytes>{c.request});
            EXPECT_TRUE(keyboard->scriptDone());
        }
    }

    VirtualClock clock;
    FakeBackend backend;
    DeviceSdk sdk;
    std::shared_ptr<FakeHidDevice> keyboard;
};

} // namespace vantrel::test
