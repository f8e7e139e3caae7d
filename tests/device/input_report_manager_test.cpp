#include "device/input_report_manager.h"
#include "protocol/error.h"
#include "support/bytes.h"
#include "support/fake_hid.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class InputReportManagerTest : public ::testing::Test {
protected:
    InputReportManagerTest() {
        HidDeviceInfo info;
        info.collections = {HidCollection{0xFFB0, 1}};
        device = std::make_shared<FakeHidDevice>(clock, info);
        device->open();
        manager = std::make_shared<InputReportManager>(device, clock);
    }

    QCoro::Task<std::vector<Bytes>> exchange(std::vector<Frame> frames, int expected = 1,
                                             std::optional<qint64> sendTime = std::nullopt) {
        return manager->sendAndWait(std::move(frames), SendOptions{expected, 1000, sendTime});
    }

    VirtualClock clock;
    std::shared_ptr<FakeHidDevice> device;
    std::shared_ptr<InputReportManager> manager;
    const Frame request = buildFrame({1, 1});
    const Bytes answer = reportOf({1, 1, 1, 1, 5, 0});
    const Bytes unsolicited = reportOf({2, 3, 1, 2});
};

TEST_F(InputReportManagerTest, ReportsWaitingBeforeTheExchangeAreThrownAway) {
    device->inject(unsolicited, 5); // arrives while the request still waits its turn
    clock.advance(10);
    device->expect({1, 1}, {{answer, 20}});
    auto answers = finish(clock, exchange({request}, 1, /*sendTime=*/0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], answer);
}

TEST_F(InputReportManagerTest, StaleReportsAreDiscardedByTheirArrivalTime) {
    device->inject(reportOf({9, 1}), 5);
    device->inject(reportOf({9, 2}), 15);
    clock.advance(20);
    auto first = finish(clock, manager->waitForResponse(100, /*notBefore=*/10));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((*first)[1], 2);
}

TEST_F(InputReportManagerTest, ReportArrivingDuringTheWriteIsTheAnswer) {
    device->setWriteDelay(50);
    device->inject(unsolicited, 10); // after the exchange began, before the write completed
    device->inject(answer, 20);
    auto answers = finish(clock, exchange({request}, 1, 0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], answer);
}

TEST_F(InputReportManagerTest, UnsolicitedReportIsNotTakenForTheAnswer) {
    std::vector<Bytes> published;
    manager->events().inputReport.subscribe(
        [&](const InputReportEvent& report) { published.push_back(report.data); });
    device->expect({1, 1}, {{unsolicited, 5}, {answer, 10}});
    auto first = finish(clock, exchange({request}, 1, clock.nowMs()));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], answer);
    EXPECT_EQ(published, (std::vector<Bytes>{unsolicited, answer})); // still an event

    const Bytes next = reportOf({1, 2});
    device->expect({1, 2}, {{next, 5}});
    auto second = finish(clock, exchange({buildFrame({1, 2})}, 1, clock.nowMs()));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], next);
}

struct NotAnAnswer {
    const char* what;
    Bytes report;
    quint8 reportId = 0;
};

// A key-layout read of layer 2, row 3, and reports that arrive before its answer without being
// it: each is published, none is taken, and the real answer that follows is.
TEST_F(InputReportManagerTest, OnlyAReportThatRepeatsTheRequestIsItsAnswer) {
    const Frame layoutRead = frameOf({3, 1, 2, 3});
    const Bytes layoutAnswer = reportOf({3, 1, 2, 3, 0x29, 0});
    const std::vector<NotAnAnswer> cases = {
        {"mode notice", reportOf({10, 1, 1, 2})},
        {"profile switch", reportOf({2, 3, 1, 1})},
        {"other sub-command", reportOf({3, 3, 2, 3, 0x29, 0})},
        {"other layer", reportOf({3, 1, 1, 3, 0x29, 0})},
        {"other row (an earlier read's late answer)", reportOf({3, 1, 2, 2, 0x29, 0})},
        {"shorter than a frame", Bytes{3, 1, 2, 3}},
        {"longer than a frame",
         [] {
             Bytes longer = reportOf({3, 1, 2, 3});
             longer.push_back(0);
             return longer;
         }()},
        {"another report id", reportOf({3, 1, 2, 3, 0x29, 0}), 5},
    };
    for (const NotAnAnswer& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> published;
        const int id = manager->events().inputReport.subscribe(
            [&](const InputReportEvent& report) { published.push_back(report.data); });
        device->answerWith([&](const Bytes&) -> std::vector<ScriptedAnswer> { return {}; });
        const qint64 start = clock.nowMs();
        device->inject(c.report, 5, c.reportId);
        device->inject(layoutAnswer, 10);
        auto answers = finish(clock, exchange({layoutRead}, 1, start));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], layoutAnswer);
        EXPECT_EQ(published, (std::vector<Bytes>{c.report, layoutAnswer}));
        manager->events().inputReport.unsubscribe(id);
    }
}

// Answers that are not examined (here a firmware chunk write) are still taken by arrival.
TEST_F(InputReportManagerTest, AnswersThatAreNotExaminedAreTakenByArrival) {
    device->expect({8, 2}, {{reportOf({0x55}), 5}});
    auto answers = finish(clock, exchange({frameOf({8, 2})}, 1, 0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], reportOf({0x55}));
}

// An interface on another usage page puts 4 bytes before each answer; the echo is compared
// after them.
TEST_F(InputReportManagerTest, LeadingInterfaceBytesAreSkippedWhenMatching) {
    manager->setAnswerLeadingBytes(4);
    const Bytes answerWithLead = reportOf({0xAA, 0xBB, 0xCC, 0xDD, 3, 1, 2, 3});
    device->expect({3, 1}, {{reportOf({3, 1, 2, 3}), 5}, {answerWithLead, 10}});
    auto answers = finish(clock, exchange({frameOf({3, 1, 2, 3})}, 1, 0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], answerWithLead);
}

TEST_F(InputReportManagerTest, LateAnswerIsPickedUpByTheNextAttempt) {
    // Attempt 1 times out at 1000 ms; the answer comes at 1000 ms + a bit, while attempt 2 writes.
    device->setWriteDelay(10);
    device->expect({1, 1}, {{answer, 1005}}); // lands at 1015: attempt 2 is writing
    device->expect({1, 1}, {{reportOf({1, 1, 7}), 5}});
    auto answers = finish(clock, exchange({request}, 1, 0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], answer);
    EXPECT_EQ(device->writes().size(), 2u);
    clock.advance(10);
    EXPECT_EQ(manager->queuedResponses(), 1u); // the answer to the repeated write stays queued
}

// The time-out of an attempt is never shorter than asked: an answer 999 ms after the write is
// taken without a second write.
TEST_F(InputReportManagerTest, AnswerJustBeforeTheTimeOutIsTakenWithoutARetry) {
    device->expect({1, 1}, {{answer, 999}});
    auto answers = finish(clock, exchange({request}, 1, 0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(device->writes().size(), 1u);
}

TEST_F(InputReportManagerTest, SilenceCostsThreeWritesAndThreeTimeouts) {
    auto answers = finish(clock, exchange({request}, 1, 0));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(device->writes().size(), 3u);
    EXPECT_EQ(clock.nowMs(), 3000);
}

TEST_F(InputReportManagerTest, PartialMultiAnswersAreNotRetried) {
    device->expect({1, 1}, {{reportOf({1, 1, 1}), 100}, {reportOf({1, 1, 2}), 200}});
    auto answers = finish(clock, exchange({request}, 3, 0));
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(device->writes().size(), 1u);
    EXPECT_EQ(clock.nowMs(), 1000); // all waits share one deadline
}

TEST_F(InputReportManagerTest, MultiAnswersWithNoneAreRetriedThenEmpty) {
    auto answers = finish(clock, exchange({request}, 3, 0));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(device->writes().size(), 3u);
}

TEST_F(InputReportManagerTest, ListOfReportsWithOnlyTheSecondAnswered) {
    const Frame a = buildFrame({6, 2, 1});
    const Frame b = buildFrame({6, 2, 2});
    const Bytes answerB = reportOf({6, 2, 2});
    device->answerWith([&](const Bytes& written) -> std::vector<ScriptedAnswer> {
        if (written[2] == 2)
            return {{answerB, 30}};
        return {};
    });
    auto answers = finish(clock, exchange({a, b}, 1, 0));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], answerB);
    // Both writes went out before any answer: they are pipelined.
    ASSERT_GE(device->writes().size(), 2u);
    EXPECT_EQ(device->writes()[0].time, device->writes()[1].time);
}

TEST_F(InputReportManagerTest, RefusedWritesAreRetriedThenReportedWithTheRetryText) {
    device->refuseWrites(3, "pipe broken");
    const std::string text = failureOf(clock, exchange({request}, 1, 0));
    EXPECT_EQ(text, "发送/接收数据失败，已重试 3 次: pipe broken");

    device->refuseWrites(2);
    device->expect({1, 1}, {{answer, 5}});
    auto answers = finish(clock, exchange({request}, 1, clock.nowMs()));
    EXPECT_EQ(answers.size(), 1u);
}

// The device was closed while the exchange waited: it fails as a keyboard that went away, not as
// a keyboard that did not answer.
TEST_F(InputReportManagerTest, DeviceClosedMidExchangeFailsAsGoneNotAsTimeout) {
    clock.schedule(300, [this] { manager->detach(); });
    const std::optional<Error> failure = errorOf(clock, exchange({request}, 1, 0));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), ErrorKind::KeyboardGone);
    EXPECT_EQ(failure->text(), failure::kKeyboardLeft);
    EXPECT_EQ(device->writes().size(), 1u); // and it did not write again
}

TEST_F(InputReportManagerTest, EveryReportIsPublishedEvenWhenMatched) {
    std::vector<InputReportEvent> seen;
    manager->events().inputReport.subscribe(
        [&](const InputReportEvent& report) { seen.push_back(report); });
    device->expect({1, 1}, {{answer, 7}});
    finish(clock, exchange({request}, 1, 0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data, answer);
    EXPECT_EQ(seen[0].time, 7);
}

} // namespace
