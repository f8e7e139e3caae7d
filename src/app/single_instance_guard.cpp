#include "app/single_instance_guard.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace vantrel {

namespace {
constexpr auto kLockFileName = "Vantrel.lock";
} // namespace

SingleInstanceGuard::SingleInstanceGuard(Preferences& preferences, Clock& clock, QString lockFile,
                                         EpochClock epochNow, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_clock(clock), m_lockFile(std::move(lockFile)),
      m_epochNow(epochNow ? std::move(epochNow)
                          : EpochClock([] { return QDateTime::currentMSecsSinceEpoch(); })) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    stop();
}

QString SingleInstanceGuard::lockFileBeside(const QString& settingsFile) {
    return QFileInfo(settingsFile).absoluteDir().filePath(kLockFileName);
}

bool SingleInstanceGuard::claim() {
    if (m_lockFile.isEmpty())
        return claimUnlocked();
    QDir().mkpath(QFileInfo(m_lockFile).absolutePath());
    QLockFile lock(m_lockFile);
    // A lock that cannot be had (unwritable folder, a copy stuck while holding it) must not keep
    // the program from starting: the check then runs unguarded, as it would without the lock.
    const bool locked = lock.tryLock(kLockWaitMs);
    const bool claimed = claimUnlocked();
    if (locked)
        lock.unlock();
    return claimed;
}

bool SingleInstanceGuard::claimUnlocked() {
    const qint64 now = m_epochNow();
    if (const auto last = m_preferences.heartbeat()) {
        const qint64 age = now - *last;
        // A heartbeat far in the future comes from a clock that was set back since; it would
        // otherwise block every start until the clock caught up.
        if (age < kAliveWindowMs && age > -kAliveWindowMs)
            return false;
    }
    m_preferences.setHeartbeat(now);
    return true;
}

bool SingleInstanceGuard::start() {
    if (m_running)
        return true;
    if (!claim()) {
        emit refused();
        m_closeTimer = m_clock.schedule(kCloseDelayMs, [this] {
            m_closeTimer = 0;
            emit closeRequested();
        });
        return false;
    }
    m_running = true;
    m_heartbeatTimer = m_clock.schedule(kHeartbeatIntervalMs, [this] { beat(); });
    return true;
}

void SingleInstanceGuard::beat() {
    m_preferences.setHeartbeat(m_epochNow());
    m_heartbeatTimer = m_clock.schedule(kHeartbeatIntervalMs, [this] { beat(); });
}

void SingleInstanceGuard::stop() {
    if (m_heartbeatTimer != 0)
        m_clock.cancel(m_heartbeatTimer);
    if (m_closeTimer != 0)
        m_clock.cancel(m_closeTimer);
    m_heartbeatTimer = 0;
    m_closeTimer = 0;
    if (m_running)
        m_preferences.clearHeartbeat();
    m_running = false;
}

} // namespace vantrel
