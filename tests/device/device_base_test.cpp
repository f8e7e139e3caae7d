#include "link_fixture.h"

#include "protocol/error.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class DeviceBaseTest : public LinkTest {
protected:
    DeviceBase& base() { return sdk.deviceBase(); }
};

TEST_F(DeviceBaseTest, BackToBackCommandsAreSentInOrderOneAtATime) {
    connect();
    keyboard->expect({3, 1}, {{bytesOf({3, 1, 0xA}), 300}});
    keyboard->expect({3, 2}, {{bytesOf({3, 2, 0xB}), 10}});
    auto first = watch(base().sendData(frameOf({3, 1})));
    auto second = watch(base().sendData(frameOf({3, 2})));
    clock.advance(299);
    EXPECT_EQ(keyboard->writes().size(), 1u); // the second waits for the first answer
    clock.advance(1);
    ASSERT_TRUE(first->done);
    EXPECT_EQ((*first->value)[2], 0xA);
    EXPECT_EQ(keyboard->writes().size(), 2u);
    clock.advance(10);
    ASSERT_TRUE(second->done);
    EXPECT_EQ((*second->value)[2], 0xB);
}

TEST_F(DeviceBaseTest, UnansweredCommandTimesOutAndTheNextGoesRightAfter) {
    connect();
    keyboard->answerWith([](const Bytes& w) -> std::vector<ScriptedAnswer> {
        if (w[0] == 4)
            return {{w, 5}};
        return {}; // class 3 stays silent
    });
    auto silent = watch(base().sendData(frameOf({3, 1})));
    auto next = watch(base().sendData(frameOf({4, 1})));
    clock.advance(3000);
    ASSERT_TRUE(silent->done);
    ASSERT_TRUE(silent->error);
    try {
        std::rethrow_exception(silent->error);
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "timeout");
    }
    EXPECT_EQ(keyboard->writes().size(), 4u); // three attempts, then the next command
    clock.advance(5);
    EXPECT_TRUE(next->done && next->value);
}

TEST_F(DeviceBaseTest, SingleQueueWaitsWhileTheMultipleQueueFlushes) {
    connect();
    keyboard->expect({14, 6}, {{bytesOf({14, 6, 1}), 10}, {bytesOf({14, 6, 2}), 20}});
    keyboard->expect({1, 1}, {{bytesOf({1, 1}), 5}});
    auto multi = watch(base().sendDataAndWaitMultiple(frameOf({14, 6}), 2));
    auto single = watch(base().sendData(frameOf({1, 1})));
    EXPECT_EQ(keyboard->writes().size(), 1u);
    clock.advance(20);
    ASSERT_TRUE(multi->done);
    EXPECT_EQ(multi->value->size(), 2u);
    EXPECT_EQ(keyboard->writes().size(), 2u); // handed over once the multiple flush ended
    clock.advance(5);
    EXPECT_TRUE(single->done && single->value);
    EXPECT_TRUE(keyboard->scriptDone());
}

TEST_F(DeviceBaseTest, InitDropsQueuedCommandsOfThePreviousDevice) {
    connect();
    auto second = backend.plugKeyboard(0xFFB0, 0x3506);
    clock.advance(200); // the plug-in reopens the selected keyboard
    keyboard->expect({1, 1}, {{bytesOf({1, 1}), 100}});
    auto inFlight = watch(base().sendData(frameOf({1, 1})));
    auto queued = watch(base().sendData(frameOf({1, 2})));
    auto records = finish(clock, sdk.deviceBase().getDevices());
    ASSERT_EQ(records.size(), 2u);
    const QString secondId = records[0].data == second ? records[0].id : records[1].id;
    auto switched = watch(base().init(secondId));
    clock.runDue();
    ASSERT_TRUE(queued->done); // released at once, never sent
    EXPECT_TRUE(queued->error);
    // Opening the other keyboard replaced the link the exchange waited on: it ends without
    // writing again.
    EXPECT_TRUE(inFlight->done && inFlight->error);
    clock.advance(3000);
    EXPECT_EQ(keyboard->writes().size(), 1u);
    EXPECT_TRUE(second->writes().empty());
    EXPECT_TRUE(switched->done && switched->value);
}

TEST_F(DeviceBaseTest, AnswersFromOtherUsagePagesLoseTheirFirstFourBytes) {
    auto foreign = backend.plugKeyboard(0xFF60, 0x3503);
    HidDeviceInfo info = foreign->info();
    info.collections = {HidCollection{0xFF60, 1}, HidCollection{0xFFB0, 1}};
    auto mixed = backend.plug(info); // vendor collection second: first page is foreign
    connect(mixed);
    mixed->expect({1, 1}, {{bytesOf({0xAA, 0xBB, 0xCC, 0xDD, 1, 1, 7}), 1}});
    auto answer = finish(clock, base().sendData(frameOf({1, 1})));
    ASSERT_EQ(answer.size(), 60u);
    EXPECT_EQ(answer[2], 7);

    connect(keyboard);
    keyboard->expect({1, 1}, {{bytesOf({1, 1, 7}), 1}});
    EXPECT_EQ(finish(clock, base().sendData(frameOf({1, 1}))).size(), 64u);
}

struct RouteCase {
    std::vector<int> report;
    std::string expectedRoute; // empty: no event
};

TEST_F(DeviceBaseTest, EventKeysAreRoutedByTheTable) {
    const std::vector<RouteCase> cases = {
        {{2, 3, 1, 2}, "2-3-1"},   {{10, 1, 1, 3}, "10-1-1"},  {{5, 1, 3, 0}, "5-1-*-0"},
        {{5, 1, 3, 1}, "5-1-*-1"}, {{5, 1, 3, 2}, ""},         {{5, 4, 0, 12}, "5-4-*-*"},
        {{14, 10, 4}, "14-10-4"},  {{15, 6, 4}, "15-6-4"},     {{6, 2, 0, 0, 1}, ""},
        {{2, 3, 0, 2}, ""},        {{5, 1, 10, 0}, "5-1-*-0"}, {{3, 1, 1}, ""},
    };
    for (const auto& c : cases) {
        Bytes report(64, 0);
        std::copy(c.report.begin(), c.report.end(), report.begin());
        EXPECT_EQ(base().routeKeyFor(DeviceBase::sdkEventKey(report)), c.expectedRoute)
            << DeviceBase::sdkEventKey(report);
    }
    EXPECT_EQ(DeviceBase::sdkEventKey(bytesOf({6, 2, 9, 9, 4})), "6-2-4");
    EXPECT_EQ(DeviceBase::sdkEventKey(bytesOf({5, 1, 3, 0})), "5-1-3-0");
}

TEST_F(DeviceBaseTest, ProfileSwitchReportEmitsSwitchConfigAndOffRemovesAllHandlers) {
    connect();
    std::vector<SwitchConfigEvent> seen;
    sdk.deviceBase().on("switchConfig", [&](const EventPayload& p) {
        seen.push_back(std::any_cast<SwitchConfigEvent>(p));
    });
    sdk.deviceBase().on("switchConfig", [&](const EventPayload&) {});
    keyboard->inject(bytesOf({2, 3, 1, 2}));
    clock.runDue();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value, 2);
    EXPECT_EQ(seen[0].key, "Config3");

    sdk.deviceBase().off("switchConfig");
    keyboard->inject(bytesOf({2, 3, 1, 0}));
    clock.runDue();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DeviceBaseTest, FailingHandlerStopsLaterHandlersOfThatOccurrenceOnly) {
    connect();
    int later = 0;
    sdk.deviceBase().on("customCommand",
                        [](const EventPayload&) { throw std::runtime_error("page gone"); });
    sdk.deviceBase().on("customCommand", [&](const EventPayload&) { ++later; });
    keyboard->expect({1, 1}, {{bytesOf({1, 1}), 5}});
    keyboard->inject(bytesOf({10, 1, 1, 2}));
    clock.runDue();
    EXPECT_EQ(later, 0);
    // The link itself is unaffected.
    EXPECT_EQ(finish(clock, base().sendData(frameOf({1, 1})))[0], 1);
}

TEST_F(DeviceBaseTest, DoubleLightingAnswerSetsTheLampKindForLaterDecoding) {
    connect();
    QString lampSeen;
    base().setEventDecoder("lightingBase",
                           [](const Bytes&, const QString& lamp) -> EventPayload { return lamp; });
    sdk.deviceBase().on("lightingBase",
                        [&](const EventPayload& p) { lampSeen = std::any_cast<QString>(p); });
    EXPECT_EQ(base().lamp(), "SingleLighting");
    keyboard->inject(bytesOf({2, 10, 0, 1}));
    keyboard->inject(bytesOf({5, 1, 3, 0}), 1);
    clock.advance(1);
    EXPECT_EQ(base().lamp(), "DoubleLighting");
    EXPECT_EQ(lampSeen, "DoubleLighting");
    keyboard->inject(bytesOf({2, 10, 0, 0}));
    clock.runDue();
    EXPECT_EQ(base().lamp(), "SingleLighting");
}

TEST_F(DeviceBaseTest, SendingWithoutAnOpenDeviceFails) {
    EXPECT_EQ(failureOf(clock, base().sendData(frameOf({1, 1}))), "InputReportManager未初始化");
}

TEST_F(DeviceBaseTest, DecoderFailureFailsTheOperation) {
    connect();
    keyboard->expect({1, 1}, {{Bytes{1, 1}, 1}});
    auto text = failureOf(clock, base().sendProtocol(frameOf({1, 1}), [](const Bytes& b) {
        requireLength(b, 6);
        return b[5];
    }));
    EXPECT_FALSE(text.empty());
}

} // namespace
