// Calibration over a virtual keyboard: live samples, their pace in virtual time, and that the
// keyboard's calibration mode is switched off in every way the program can leave it.

#include "store_bench.h"

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// A request is matched by its leading bytes. Open and close share 2, 6 and differ only in the
// third byte, so a two-byte prefix could not tell them apart.
const Bytes kOpen = {2, 6, 0};
const Bytes kClose = {2, 6, 1};
const Bytes kAxisData = {4, 3};
const Bytes kGetPerformance = {4, 1};
// Six key rows times three kinds of value make the 18 reads of one sample, so sample n (from zero)
// begins at axis read n * 18.
constexpr int kReadsPerSample = 18;

class CalibrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bench.connectAndOpen());
        bench.settle();
    }

    CalibrationSession& calibration() { return bench.session->calibration(); }
    // Runs virtual time until `samples` more samples were taken (bounded).
    void runSamples(int samples) {
        // The target is relative to the samples already taken, so calls can follow each other:
        // with one sample taken, runSamples(2) runs until the count is 3.
        const int until = taken.count() + samples;
        // The count is tested before the clock moves, so time stops at the step that delivered the
        // wanted sample. The loop also ends when the clock has nothing left to advance to, and the
        // assertion below then reports the shortfall.
        for (int i = 0; i < 100000 && taken.count() < until && bench.clock.advanceToNext(); ++i) {
        }
        ASSERT_GE(taken.count(), until);
    }
    void startAndSample(int samples) {
        calibration().start();
        runSamples(samples);
    }
    std::vector<Bytes> requests(std::size_t keyboard = 0) {
        return requestsTo(*bench.keyboard(keyboard));
    }

    StoreBench bench{"vantrel75"};
    // Both spies are built from the session inside the bench, so they must stay declared after it.
    // They listen before SetUp connects, which means their counts cover the whole test.
    Spy<CalibrationSession, int, double> taken{&bench.session->calibration(),
                                               &CalibrationSession::sampleTaken};
    Spy<CalibrationSession> ended{&bench.session->calibration(), &CalibrationSession::ended};
};

// Index of the last request starting with `prefix`, -1 when none.
long lastIndexOf(const std::vector<Bytes>& requests, const Bytes& prefix) {
    // The index is signed so that it can fall to -1 and end the loop. An empty list starts at -1
    // and skips the loop altogether.
    for (long i = long(requests.size()) - 1; i >= 0; --i)
        if (startsWith(requests[std::size_t(i)], prefix))
            return i;
    // The tests compare the close's index with this one. Without an axis read, a close at index 0
    // still passes as 0 > -1, while a missing close gives -1 > -1 and fails.
    return -1;
}

TEST_F(CalibrationTest, ASampleReadsEveryRowsValuesAndKeepsThemLive) {
    bench.keyboard()->clearTraffic();
    startAndSample(1);
    const std::vector<Bytes> sent = requests();
    ASSERT_GE(sent.size(), std::size_t(1 + kReadsPerSample));
    EXPECT_TRUE(startsWith(sent[0], kOpen));
    // Index 0 is the open request, so the reads start at 1 and run kind by kind within a row. Row
    // 2, kind 1 is expected at 1 + 6 + 1 = 8 with the bytes 4, 3, 1, 2.
    for (int row = 0; row < kKeyGridRows; ++row)
        for (std::uint8_t kind = 0; kind < 3; ++kind)
            EXPECT_TRUE(
                startsWith(sent[std::size_t(1 + row * 3 + kind)], {4, 3, kind, std::uint8_t(row)}))
                << "row " << row << " kind " << int(kind);
    EXPECT_EQ(taken.at(0).at(0).toInt(), 0);

    const PerformanceStore& store = bench.session->performance();
    const sim::SensorBoard& sensors = bench.keyboard()->state().sensors;
    EXPECT_TRUE(store.isCalibrating());
    ASSERT_TRUE(store.live(2, 3).has_value());
    EXPECT_EQ(store.live(2, 3)->adc, sensors.adc(2, 3));
    EXPECT_EQ(store.live(2, 3)->status, sensors.status(2, 3));
}

TEST_F(CalibrationTest, TheNextSampleStartsTenMillisecondsAfterThePreviousEnded) {
    // With a latency the answers are recorded later than their requests. A pause counted from the
    // start of a sample would then differ from one counted from its end, which is what the test
    // tells apart.
    bench.keyboard()->setLatency(3);
    bench.keyboard()->clearTraffic();
    startAndSample(3);
    std::vector<std::int64_t> answers;
    std::vector<std::int64_t> reads;
    for (const auto& record : bench.keyboard()->traffic())
        if (startsWith(record.data, kAxisData))
            (record.direction == sim::TrafficRecord::Direction::ToKeyboard ? reads : answers)
                .push_back(record.timeMs);
    // Two full samples and the first read of the third are needed, 37 reads, because the loop
    // below looks at reads[36].
    ASSERT_GE(reads.size(), std::size_t(2 * kReadsPerSample + 1));
    // For sample 1 this takes reads[18], the first request of the second sample, minus
    // answers[17], the last answer of the first.
    for (std::size_t sample = 1; sample < 3; ++sample)
        EXPECT_EQ(reads[sample * kReadsPerSample] - answers[sample * kReadsPerSample - 1],
                  CalibrationSession::kPollGapMs)
            << "sample " << sample;
    EXPECT_EQ(taken.at(2).at(0).toInt(), 2);
}

TEST_F(CalibrationTest, AFailedSampleIsSkippedAndPollingGoesOn) {
    startAndSample(1);
    bench.keyboard()->stayQuietFor(1);
    runSamples(2);
    EXPECT_TRUE(calibration().running());
    // The counter counts samples taken, not attempts.
    EXPECT_EQ(taken.at(1).at(0).toInt(), 1);
    EXPECT_EQ(taken.at(2).at(0).toInt(), 2);
}

TEST_F(CalibrationTest, StoppingClosesOnceAndSettlesNewStatusesWithoutARead) {
    // Run until a key became newly calibrated.
    calibration().start();
    const auto hasNewlyCalibrated = [&] {
        for (const auto& row : bench.session->keyboard().keyboardLayout())
            for (const KeyRecord& key : row)
                if (key.performance.calibrate == sim::kNewlyCalibrated)
                    return true;
        return false;
    };
    for (int i = 0; i < 200 && !hasNewlyCalibrated(); ++i)
        runSamples(1);
    // Without a newly calibrated key at this point, the check after stopping that none is left
    // would pass without proving anything.
    ASSERT_TRUE(hasNewlyCalibrated());
    bench.keyboard()->clearTraffic();

    calibration().stop();
    calibration().stop();
    bench.settle();

    const std::vector<Bytes> sent = requests();
    EXPECT_EQ(countOf(sent, kClose), 1);
    EXPECT_GT(firstIndexOf(sent, kClose), lastIndexOf(sent, kAxisData));
    // The new statuses must be settled in the key records without asking the keyboard again, so no
    // performance read may follow the stop.
    EXPECT_EQ(countOf(sent, kGetPerformance), 0);
    EXPECT_FALSE(hasNewlyCalibrated());
    EXPECT_FALSE(calibration().active());
    EXPECT_FALSE(bench.session->performance().isCalibrating());
    EXPECT_FALSE(bench.session->performance().live(2, 3).has_value());
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(CalibrationTest, StoppingWhileTheStartIsAwaitedClosesAfterItAndNeverPolls) {
    bench.keyboard()->setLatency(50);
    bench.keyboard()->clearTraffic();
    Spy<CalibrationSession, bool> active(&calibration(), &CalibrationSession::activeChanged);
    calibration().start();
    // Ten of the fifty units of latency have passed, so the answer to the open request is still
    // outstanding when stop is called. The close has to wait for it.
    bench.clock.advance(10);
    calibration().stop();
    EXPECT_TRUE(calibration().active()) << "the lock holds until the keyboard is switched off";
    bench.settle();

    const std::vector<Bytes> sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(startsWith(sent[0], kOpen));
    EXPECT_TRUE(startsWith(sent[1], kClose));
    EXPECT_EQ(taken.count(), 0);
    EXPECT_FALSE(calibration().active());
    // One change to active at the start and one back after the close. A stop that unlocked early
    // would break the expectation above that it is still active.
    ASSERT_EQ(active.count(), 2);
    EXPECT_FALSE(active.at(1).at(0).toBool());
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(CalibrationTest, AFailedStartLeavesItStoppedAndSwitchedOff) {
    Spy<CalibrationSession, const QString&> failed(&calibration(),
                                                   &CalibrationSession::startFailed);
    bench.keyboard()->stayQuietFor(100);
    calibration().start();
    for (int i = 0; i < 100000 && failed.count() == 0 && bench.clock.advanceToNext(); ++i) {
    }
    ASSERT_EQ(failed.count(), 1);
    bench.keyboard()->stayQuietFor(0);
    bench.settle();
    EXPECT_FALSE(calibration().active());
    EXPECT_EQ(taken.count(), 0);
    // The traffic was not cleared in this test, so the count also covers the connection and the
    // load before the failed start.
    EXPECT_EQ(countOf(requests(), kAxisData), 0);
}

TEST_F(CalibrationTest, DestroyingTheSessionStillSwitchesCalibrationOff) {
    startAndSample(1);
    bench.keyboard()->clearTraffic();
    // The keyboard belongs to the bench and outlives the session, so its traffic can still be
    // read. The calibration() helper must not be used after this line.
    bench.session.reset();
    bench.settle();
    const std::vector<Bytes> sent = requests();
    EXPECT_EQ(countOf(sent, kClose), 1);
    EXPECT_GT(firstIndexOf(sent, kClose), lastIndexOf(sent, kAxisData));
}

TEST_F(CalibrationTest, CancellingTheFlowsSwitchesCalibrationOffAndUnlocks) {
    startAndSample(2);
    bench.keyboard()->clearTraffic();
    bench.session->cancelFlows();
    // Checked before any time passes: the unlock and the ended signal happen within cancelFlows
    // itself, while the close request is looked for only after settling.
    EXPECT_FALSE(calibration().active());
    EXPECT_EQ(ended.count(), 1);
    bench.settle();
    const std::vector<Bytes> sent = requests();
    EXPECT_EQ(countOf(sent, kClose), 1);
    EXPECT_GT(firstIndexOf(sent, kClose), lastIndexOf(sent, kAxisData));
}

TEST_F(CalibrationTest, AKeyboardUnpluggedWhileCalibratingIsSwitchedOffWhenItIsBack) {
    startAndSample(1);
    bench.keyboard()->unplug();
    bench.settle();
    EXPECT_FALSE(calibration().active());
    EXPECT_TRUE(calibration().closeOwed());

    bench.keyboard()->replug(0);
    bench.settle();
    // Cleared after the keyboard is back and before connecting, so the single close counted below
    // is the owed one, sent by the new connection.
    bench.keyboard()->clearTraffic();
    ASSERT_TRUE(bench.connectAndOpen());
    const std::vector<Bytes> sent = requests();
    EXPECT_EQ(countOf(sent, kClose), 1);
    EXPECT_EQ(countOf(sent, kAxisData), 0);
    EXPECT_LT(firstIndexOf(sent, kClose), firstIndexOf(sent, kGetPerformance))
        << "switched off before the load reads the keys";
    EXPECT_FALSE(calibration().closeOwed());
}

TEST(CalibrationDeviceChange, ChoosingAnotherKeyboardSwitchesTheFirstOffBeforeLeavingIt) {
    StoreBench bench({sim::modelByName("vantrel75"), sim::modelByName("vantrel108")});
    ASSERT_TRUE(bench.connectAndOpen());
    bench.settle();
    CalibrationSession& calibration = bench.session->calibration();
    Spy<CalibrationSession, int, double> taken(&calibration, &CalibrationSession::sampleTaken);
    calibration.start();
    for (int i = 0; i < 10000 && taken.count() < 2 && bench.clock.advanceToNext(); ++i) {
    }
    ASSERT_EQ(taken.count(), 2);
    bench.keyboard(0)->clearTraffic();

    const QString other = bench.session->device().devices().at(1).id;
    EXPECT_TRUE(bench.run(bench.session->switchDevice(other)));
    bench.settle();

    const std::vector<Bytes> first = requestsTo(*bench.keyboard(0));
    EXPECT_EQ(countOf(first, kClose), 1);
    EXPECT_GT(firstIndexOf(first, kClose), lastIndexOf(first, kAxisData));
    // Calibration must not carry over to the keyboard switched to, so the second one sees no axis
    // read at all.
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard(1)), kAxisData), 0);
    EXPECT_FALSE(calibration.active());
}

} // namespace
