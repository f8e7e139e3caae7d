#include "app/single_instance_guard.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <thread>

namespace vantrel {
namespace {

constexpr qint64 kEpoch = 1'760'000'000'000;

class GuardTest : public ::testing::Test {
protected:
    SingleInstanceGuard::EpochClock epoch() {
        return [this] { return kEpoch + clock.nowMs(); };
    }
    std::optional<QString> stored() const { return store.readText(prefkeys::kHeartbeat); }

    VirtualClock clock;
    MemoryPreferenceStore store;
    Preferences preferences{store};
};

struct HeartbeatCase {
    const char* name;
    std::optional<QString> heartbeat;
    bool allowed;
};

class GuardHeartbeatTest : public GuardTest, public ::testing::WithParamInterface<HeartbeatCase> {};

TEST_P(GuardHeartbeatTest, DecidesFromTheStoredHeartbeat) {
    const HeartbeatCase& row = GetParam();
    if (row.heartbeat)
        store.writeText(prefkeys::kHeartbeat, *row.heartbeat);
    SingleInstanceGuard guard(preferences, clock, {}, epoch());
    int refusals = 0;
    QObject::connect(&guard, &SingleInstanceGuard::refused, [&] { ++refusals; });

    EXPECT_EQ(guard.start(), row.allowed);
    EXPECT_EQ(guard.isRunning(), row.allowed);
    EXPECT_EQ(refusals, row.allowed ? 0 : 1);
    // A passing start claims the key at once; a refused one leaves the other copy's value.
    EXPECT_EQ(stored(), row.allowed ? std::optional(QString::number(kEpoch)) : row.heartbeat);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardHeartbeatTest,
    ::testing::Values(HeartbeatCase{"none", std::nullopt, true},
                      HeartbeatCase{"just_written", QString::number(kEpoch), false},
                      HeartbeatCase{"age_4900", QString::number(kEpoch - 4900), false},
                      HeartbeatCase{"age_4999", QString::number(kEpoch - 4999), false},
                      HeartbeatCase{"age_5000", QString::number(kEpoch - 5000), true},
                      HeartbeatCase{"age_60000", QString::number(kEpoch - 60000), true},
                      HeartbeatCase{"not_a_number", QStringLiteral("running"), true},
                      HeartbeatCase{"empty", QString(), true},
                      HeartbeatCase{"far_future", QString::number(kEpoch + 3'600'000), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardTest, RunningCopyBeatsEvery500MsAndClearsTheKeyOnClose) {
    SingleInstanceGuard guard(preferences, clock, {}, epoch());
    ASSERT_TRUE(guard.start());

    clock.advance(499);
    EXPECT_EQ(stored(), QString::number(kEpoch));
    clock.advance(1);
    EXPECT_EQ(stored(), QString::number(kEpoch + 500));
    clock.advance(1000);
    EXPECT_EQ(stored(), QString::number(kEpoch + 1500));

    // A second start while the first is alive steps aside, even long after the first started.
    clock.advance(60'000);
    SingleInstanceGuard second(preferences, clock, {}, epoch());
    EXPECT_FALSE(second.start());

    guard.stop();
    EXPECT_EQ(stored(), std::nullopt);
    clock.advance(5000);
    EXPECT_EQ(stored(), std::nullopt) << "no heartbeat after close";
    // The refused copy must not remove a key it does not own when its window goes.
    store.writeText(prefkeys::kHeartbeat, QStringLiteral("42"));
    second.stop();
    EXPECT_EQ(stored(), QStringLiteral("42"));
}

TEST_F(GuardTest, CopyThatDiedBlocksStartsForFiveSecondsAfterItsLastBeat) {
    {
        SingleInstanceGuard crashed(preferences, clock, {}, epoch());
        ASSERT_TRUE(crashed.start());
        clock.advance(1200); // last beat at 1000
        // A crash: the timers die with the process, the key stays.
        crashed.stop();
        preferences.setHeartbeat(kEpoch + 1000);
    }
    clock.advance(4799); // 4999 ms after the last beat
    EXPECT_FALSE(SingleInstanceGuard(preferences, clock, {}, epoch()).claim());
    clock.advance(1);
    EXPECT_TRUE(SingleInstanceGuard(preferences, clock, {}, epoch()).claim());
}

TEST_F(GuardTest, RefusedStartAsksToCloseAfterThreeSeconds) {
    preferences.setHeartbeat(kEpoch - 100);
    SingleInstanceGuard guard(preferences, clock, {}, epoch());
    int closeRequests = 0;
    QObject::connect(&guard, &SingleInstanceGuard::closeRequested, [&] { ++closeRequests; });

    ASSERT_FALSE(guard.start());
    clock.advance(2999);
    EXPECT_EQ(closeRequests, 0);
    clock.advance(1);
    EXPECT_EQ(closeRequests, 1);
    clock.advance(10'000);
    EXPECT_EQ(closeRequests, 1);
    EXPECT_EQ(stored(), QString::number(kEpoch - 100)) << "a refused copy never beats";
}

// A settings store that is slow to answer the heartbeat read, so that two starts reliably both
// read before either writes: without the lock both would see nobody running.
class SlowReadStore final : public PreferenceStore {
public:
    explicit SlowReadStore(const QString& file) : m_inner(file) {}
    std::optional<QString> readText(const QString& key) const override {
        auto value = m_inner.readText(key);
        if (key == QLatin1String(prefkeys::kHeartbeat))
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return value;
    }
    void writeText(const QString& key, const QString& value) override {
        m_inner.writeText(key, value);
    }
    void removeText(const QString& key) override { m_inner.removeText(key); }

private:
    SettingsPreferenceStore m_inner;
};

// Two copies starting at the same instant on the same settings file: the lock file makes the
// read-then-write of the heartbeat one step, so exactly one passes.
TEST(GuardRaceTest, TwoStartsRacingOnTheLockFileLetExactlyOneThrough) {
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString settingsFile = dir.filePath(QStringLiteral("Vantrel.ini"));
        const QString lockFile = SingleInstanceGuard::lockFileBeside(settingsFile);
        EXPECT_EQ(lockFile, dir.filePath(QStringLiteral("Vantrel.lock")));

        VirtualClock clock; // only its (read-only) time is used off the main thread
        bool passed[2] = {false, false};
        std::latch ready(2);
        auto startCopy = [&](int index) {
            SlowReadStore store(settingsFile);
            Preferences preferences(store);
            SingleInstanceGuard guard(preferences, clock, lockFile,
                                      [] { return QDateTime::currentMSecsSinceEpoch(); });
            ready.arrive_and_wait();
            passed[index] = guard.claim();
        };
        std::thread first(startCopy, 0);
        std::thread second(startCopy, 1);
        first.join();
        second.join();

        ASSERT_NE(passed[0], passed[1]) << "round " << round;
        // The winner's heartbeat is on disk for any later start too.
        SettingsPreferenceStore later(settingsFile);
        EXPECT_TRUE(Preferences(later).heartbeat().has_value());
    }
}

} // namespace
} // namespace vantrel
