/*
 * Checks how DeviceBase takes turns on the wire and how it turns reports nobody asked for into
 * events. A test scripts the keyboard's answers first, because a command may be written as soon as
 * it is sent, then starts exchanges with `watch` and moves a simulated clock to decide what has
 * happened by when. Single and multiple-answer commands wait in separate queues but share one
 * wire, so a write count shows who holds it. Injected reports take the other path, through event
 * key, route and decoder to the subscribers. The last tests cancel exchanges or destroy the link
 * while callers still wait.
 */
#include "link_fixture.h"
#include "support/bytes.h"

#include "protocol/error.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Unlike fixtures that connect in SetUp, this one leaves it to each test, since one of them needs
// a link with no open device.
class DeviceBaseTest : public LinkTest {
protected:
    DeviceBase& base() { return sdk.deviceBase(); }
};

TEST_F(DeviceBaseTest, BackToBackCommandsAreSentInOrderOneAtATime) {
    connect();
    keyboard->expect({1, 1}, {{reportOf({1, 1, 0xA}), 300}});
    keyboard->expect({1, 2}, {{reportOf({1, 2, 0xB}), 10}});
    auto first = watch(base().sendData(frameOf({1, 1})));
    auto second = watch(base().sendData(frameOf({1, 2})));
    // One step before the first answer, due at 300. The next step delivers it, and the second
    // command is written at that same moment, so its own answer is due at 310.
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
    // Long enough for all three attempts of the silent command to run out and for the one behind
    // it to be written.
    clock.advance(3000);
    ASSERT_TRUE(silent->done);
    ASSERT_TRUE(silent->error);
    // An exception_ptr cannot be looked into, so it is thrown again to read its text. An exception
    // of another type would escape the handler and fail the test.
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
    keyboard->expect({14, 6}, {{reportOf({14, 6, 1}), 10}, {reportOf({14, 6, 2}), 20}});
    keyboard->expect({1, 1}, {{reportOf({1, 1}), 5}});
    auto multi = watch(base().sendDataAndWaitMultiple(frameOf({14, 6}), 2));
    auto single = watch(base().sendData(frameOf({1, 1})));
    // The single command has its own queue and still has to wait: the multiple exchange holds the
    // wire until its second answer, due at 20.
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
    keyboard->expect({1, 1}, {{reportOf({1, 1}), 100}});
    auto inFlight = watch(base().sendData(frameOf({1, 1})));
    auto queued = watch(base().sendData(frameOf({1, 2})));
    auto records = finish(clock, sdk.deviceBase().getDevices());
    ASSERT_EQ(records.size(), 2u);
    // The order of the device list is not assumed. The record is recognised by the device object
    // it refers to.
    const QString secondId = records[0].data == second ? records[0].id : records[1].id;
    auto switched = watch(base().init(secondId));
    clock.runDue();
    ASSERT_TRUE(queued->done); // released at once, never sent
    EXPECT_TRUE(queued->error);
    // Opening the other keyboard replaced the link the exchange waited on: it ends without
    // writing again.
    EXPECT_TRUE(inFlight->done && inFlight->error);
    // Time enough for every repeat the old exchange could have made. The counts below then show
    // that neither keyboard was written to again.
    clock.advance(3000);
    EXPECT_EQ(keyboard->writes().size(), 1u);
    EXPECT_TRUE(second->writes().empty());
    EXPECT_TRUE(switched->done && switched->value);
}

TEST_F(DeviceBaseTest, AnswersFromOtherUsagePagesLoseTheirFirstFourBytes) {
    auto foreign = backend.plugKeyboard(0xFF60, 0x3503);
    HidDeviceInfo info = foreign->info();
    // The usage page listed first decides how answers are read, even though the vendor page is
    // also present.
    info.collections = {HidCollection{0xFF60, 1}, HidCollection{0xFFB0, 1}};
    auto mixed = backend.plug(info); // vendor collection second: first page is foreign
    connect(mixed);
    mixed->expect({1, 1}, {{reportOf({0xAA, 0xBB, 0xCC, 0xDD, 1, 1, 7}), 1}});
    auto answer = finish(clock, base().sendData(frameOf({1, 1})));
    // Four of the 64 bytes are cut from the front, which leaves 60. The 7 sent at position 6 is
    // therefore found at position 2.
    ASSERT_EQ(answer.size(), 60u);
    EXPECT_EQ(answer[2], 7);

    // The counterpart: on a keyboard whose first page is the vendor's, the answer keeps all of its
    // 64 bytes.
    connect(keyboard);
    keyboard->expect({1, 1}, {{reportOf({1, 1, 7}), 1}});
    EXPECT_EQ(finish(clock, base().sendData(frameOf({1, 1}))).size(), 64u);
}

// The keyboard answers a row read twice (a late copy comes after the next read was written):
// the copy repeats row 0 and is not taken as the answer to the read of row 1.
TEST_F(DeviceBaseTest, LateCopyOfAnEarlierAnswerIsNotTheNextRequestsAnswer) {
    connect();
    // Row 0 is answered at 10, and row 1 is written at that moment. The copy comes at 30, while
    // row 1 is waiting, and row 1's own answer comes 40 after its write, at 50.
    keyboard->expect({3, 1, 0, 0},
                     {{reportOf({3, 1, 0, 0, 0x04}), 10}, {reportOf({3, 1, 0, 0, 0x04}), 30}});
    keyboard->expect({3, 1, 0, 1}, {{reportOf({3, 1, 0, 1, 0x1E}), 40}});
    auto row0 = watch(base().sendData(frameOf({3, 1, 0, 0})));
    auto row1 = watch(base().sendData(frameOf({3, 1, 0, 1}))); // queued behind row 0
    clock.advance(100);
    ASSERT_TRUE(row0->done && row0->value);
    ASSERT_TRUE(row1->done && row1->value);
    EXPECT_EQ((*row0->value)[4], 0x04);
    EXPECT_EQ((*row1->value)[3], 1);
    EXPECT_EQ((*row1->value)[4], 0x1E);
}

struct RouteCase {
    std::vector<int> report;
    std::string expectedRoute; // empty: no event
};

TEST_F(DeviceBaseTest, EventKeysAreRoutedByTheTable) {
    // A `*` in a route stands for any value in that place: {5, 1, 3, 0} and {5, 1, 10, 0} share
    // the route 5-1-*-0. {5, 1, 3, 2} matches no entry because its last part is neither 0 nor 1.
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
    // Which bytes form the key depends on the report's class. Class 6 skips bytes 2 and 3 and
    // takes byte 4, while this class 5 report uses its first four bytes in order.
    EXPECT_EQ(DeviceBase::sdkEventKey(reportOf({6, 2, 9, 9, 4})), "6-2-4");
    EXPECT_EQ(DeviceBase::sdkEventKey(reportOf({5, 1, 3, 0})), "5-1-3-0");
}

TEST_F(DeviceBaseTest, ProfileSwitchReportEmitsSwitchConfigAndClearRemovesAllHandlers) {
    connect();
    std::vector<SwitchConfigEvent> seen;
    sdk.deviceBase().events().switchConfig.subscribe(
        [&](const SwitchConfigEvent& event) { seen.push_back(event); });
    sdk.deviceBase().events().switchConfig.subscribe([&](const SwitchConfigEvent&) {});
    keyboard->inject(reportOf({2, 3, 1, 2}));
    clock.runDue();
    ASSERT_EQ(seen.size(), 1u);
    // The value is the slot number counted from zero, so 2 goes with the name Config3.
    EXPECT_EQ(seen[0].value, 2);
    EXPECT_EQ(seen[0].key, "Config3");

    sdk.deviceBase().events().switchConfig.clear();
    keyboard->inject(reportOf({2, 3, 1, 0}));
    clock.runDue();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DeviceBaseTest, FailingHandlerLeavesTheLinkUnaffected) {
    connect();
    sdk.deviceBase().events().customCommand.subscribe(
        [](const CustomCommandEvent&) { throw std::runtime_error("page gone"); });
    keyboard->expect({1, 1}, {{reportOf({1, 1}), 5}});
    keyboard->inject(reportOf({10, 1, 1, 2}));
    // The handler throws during this call. The exception must stop inside the event dispatch, or
    // it would end the test here and the exchange below would not run.
    clock.runDue();
    EXPECT_EQ(finish(clock, base().sendData(frameOf({1, 1})))[0], 1);
}

TEST_F(DeviceBaseTest, DoubleLightingAnswerSetsTheLampKindForLaterDecoding) {
    connect();
    QString lampSeen;
    // Replaces the decoder to record which lamp kind it is given. The result it returns does not
    // matter here.
    base().setEventDecoder(base().events().lightingBase,
                           [&lampSeen](const Bytes&, const QString& lamp) {
                               lampSeen = lamp;
                               return LightingBase{};
                           });
    int published = 0;
    base().events().lightingBase.subscribe([&](const LightingBase&) { ++published; });
    EXPECT_EQ(base().lamp(), "SingleLighting");
    keyboard->inject(reportOf({2, 10, 0, 1}));
    // Delivered one step later than the lamp report, so the lamp kind is already switched when
    // this one is decoded.
    keyboard->inject(reportOf({5, 1, 3, 0}), 1);
    clock.advance(1);
    EXPECT_EQ(base().lamp(), "DoubleLighting");
    EXPECT_EQ(lampSeen, "DoubleLighting");
    // One event, from the second report: the lamp report changes state without being published as
    // lighting.
    EXPECT_EQ(published, 1);
    keyboard->inject(reportOf({2, 10, 0, 0}));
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

namespace {

// Asks for `first`; when that fails, asks for `second` at once and records how that went.
QCoro::Task<void> askAgainWhenFailed(DeviceBase& base, Frame first, Frame second,
                                     std::shared_ptr<Outcome<Bytes>>* again) {
    // The failure is kept so that the second request is made after the handler has been left. If
    // `first` succeeds, `*again` stays null and the caller's assertion reports it.
    std::exception_ptr failure;
    try {
        co_await base.sendData(first);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        *again = watch(base.sendData(second));
}

using ExchangeCancelTest = DeviceBaseTest;

TEST_F(ExchangeCancelTest, CancelEndsEveryCallerAtOnceAndTheNextExchangeWaitsForTheWire) {
    connect();
    keyboard->expect({1, 1}, {{reportOf({1, 1, 0xA}), 300}});
    keyboard->expect({1, 3}, {{reportOf({1, 3, 0xC}), 10}});
    // One command on the wire and one waiting in each queue, so the cancel has to reach three
    // different places. The last two have no scripted answer because they must not be written.
    auto onTheWire = watch(base().sendData(frameOf({1, 1})));
    auto queued = watch(base().sendData(frameOf({3, 2})));
    auto multiple = watch(base().sendDataAndWaitMultiple(frameOf({14, 6}), 2));
    clock.advance(100);

    // A caller that asks again while it unwinds is refused the same way.
    std::shared_ptr<Outcome<Bytes>> askedWhileUnwinding;
    auto retried =
        watch(askAgainWhenFailed(base(), frameOf({3, 8}), frameOf({3, 9}), &askedWhileUnwinding));

    base().cancelExchanges();
    // The clock has not moved since the cancel, so these checks also prove that the callers were
    // released during the call itself.
    for (const auto* outcome : {onTheWire.get(), queued.get()}) {
        ASSERT_TRUE(outcome->done);
        EXPECT_TRUE(isCancelled(outcome->error));
    }
    ASSERT_TRUE(multiple->done);
    EXPECT_TRUE(isCancelled(multiple->error));
    ASSERT_TRUE(retried->done);
    ASSERT_TRUE(askedWhileUnwinding && askedWhileUnwinding->done);
    EXPECT_TRUE(isCancelled(askedWhileUnwinding->error));

    // The next exchange is written only once the one on the wire has run out, so it never takes
    // that one's late answer for its own.
    auto next = watch(base().sendData(frameOf({1, 3})));
    EXPECT_EQ(keyboard->writes().size(), 1u);
    // Brings the clock to 300, when the cancelled command's answer is due. That frees the wire and
    // the next command goes out; the result must be its own 0xC and not the late 0xA.
    clock.advance(200);
    EXPECT_EQ(keyboard->writes().size(), 2u);
    clock.advance(10);
    ASSERT_TRUE(next->done && next->value);
    EXPECT_EQ((*next->value)[2], 0xC);
}

TEST_F(ExchangeCancelTest, ALinkDestroyedMidExchangeReleasesItsCallerWithCancelled) {
    // A separate DeviceSdk on the fixture's backend and clock, so it can be destroyed while the
    // keyboard and its pending answer live on.
    auto local = std::make_unique<DeviceSdk>(backend, clock);
    auto records = finish(clock, local->deviceBase().getDevices());
    ASSERT_FALSE(records.empty());
    ASSERT_TRUE(finish(clock, local->deviceBase().init(records.front().id)).has_value());
    keyboard->expect({3, 1}, {{reportOf({3, 1}), 300}});
    auto pending = watch(local->deviceBase().sendData(frameOf({3, 1})));
    clock.advance(10);
    local.reset();
    ASSERT_TRUE(pending->done);
    EXPECT_TRUE(isCancelled(pending->error));
    clock.advance(1000); // the answer arrives with nobody left to hear it
}

} // namespace
