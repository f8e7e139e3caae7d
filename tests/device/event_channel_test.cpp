// The one rule of every event: a handler that throws is logged and the others still run.

#include "device/event_channel.h"
#include "support/warning_capture.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

// The throwing handler is subscribed first, so 7 can only reach seen if publish goes on after
// catching the exception.
TEST(EventChannel, AThrowingHandlerIsLoggedAndTheNextStillRuns) {
    EventChannel<int> channel("switchConfig");
    std::vector<int> seen;
    channel.subscribe([](const int&) { throw std::runtime_error("page gone"); });
    channel.subscribe([&](const int& value) { seen.push_back(value); });
    WarningCapture warnings;
    channel.publish(7);
    EXPECT_EQ(seen, std::vector<int>{7});
    ASSERT_EQ(warnings.warnings().size(), 1);
    EXPECT_TRUE(warnings.warnings()[0].contains("switchConfig"))
        << warnings.warnings()[0].toStdString();
    EXPECT_TRUE(warnings.warnings()[0].contains("page gone"))
        << warnings.warnings()[0].toStdString();
}

TEST(EventChannel, HandlersChangingTheListDuringAPublication) {
    EventChannel<int> channel("menu-click");
    std::vector<std::string> calls;
    // The first handler is subscribed before the second one's id exists, so it reads the id
    // through this optional, captured by reference; while it is empty there is nothing to remove.
    std::optional<SubscriptionId> later;
    channel.subscribe([&](const int&) {
        calls.push_back("first");
        if (later)
            channel.unsubscribe(*later);
        channel.subscribe([&](const int&) { calls.push_back("added"); });
    });
    later = channel.subscribe([&](const int&) { calls.push_back("removed"); });
    channel.publish(1);
    // The one removed meanwhile is not called; the one added meanwhile waits for the next.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    // Without the reset the first handler would unsubscribe the same id again during the second
    // publication.
    later.reset();
    channel.publish(2);
    // Publication 2 runs the "added" handler subscribed during publication 1. The one subscribed
    // during publication 2 has to wait in turn, so "added" appears once, not twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(EventChannel, UnsubscribedAndEmptyHandlers) {
    EventChannel<int> channel("x");
    int calls = 0;
    const SubscriptionId id = channel.subscribe([&](const int&) { ++calls; });
    channel.publish(1);
    channel.unsubscribe(id);
    channel.publish(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(channel.hasHandlers());
    // Caught by hand because both the text and the kind are checked; FAIL covers a subscribe that
    // returns normally.
    try {
        channel.subscribe({});
        FAIL() << "empty handler accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Handler must be a function");
        EXPECT_EQ(e.kind(), ErrorKind::BadInput);
    }
}

} // namespace
} // namespace vantrel::test
