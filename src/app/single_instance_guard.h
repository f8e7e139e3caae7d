#pragma once

// Refuses a second running copy of the program. A running copy writes the current time into a
// heartbeat preference every 500 ms; a start that finds a heartbeat younger than 5 s steps
// aside. The check and the first write happen under a lock file beside the preferences so that
// two copies started at the same instant cannot both pass.

#include "app/preferences.h"
#include "device/clock.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vantrel {

// The fixed notice shown by a refused start; it stays until the window goes.
inline constexpr auto kAlreadyRunningText = "驱动已在其他窗口打开，请手动关闭当前窗口！";

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kAliveWindowMs = 5000;
    static constexpr qint64 kHeartbeatIntervalMs = 500;
    static constexpr qint64 kCloseDelayMs = 3000;
    // How long a start waits for another start that holds the lock.
    static constexpr int kLockWaitMs = 2000;

    using EpochClock = std::function<qint64()>;

    // `clock` runs the heartbeat and close timers; `epochNow` gives milliseconds since the epoch
    // (the wall clock by default). An empty `lockFile` means no cross-process lock.
    SingleInstanceGuard(Preferences& preferences, Clock& clock, QString lockFile,
                        EpochClock epochNow = {}, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // The lock file beside a settings file ("<dir>/Vantrel.lock").
    static QString lockFileBeside(const QString& settingsFile);

    // Only the atomic check-and-claim: true when no other copy is alive (the heartbeat is then
    // written). Does not start timers; safe to call from any thread.
    bool claim();

    // The whole start: claim; on success start the heartbeat and return true; on refusal emit
    // refused(), request the window's close after 3 s and return false.
    bool start();

    // The window is about to close: stop the heartbeat and remove the key (only if this copy
    // owns it).
    void stop();

    bool isRunning() const { return m_running; }

signals:
    // Another copy is alive; show kAlreadyRunningText and do not show the application.
    void refused();
    // The refused copy should close its window now.
    void closeRequested();

private:
    bool claimUnlocked();
    void beat();

    Preferences& m_preferences;
    Clock& m_clock;
    QString m_lockFile;
    EpochClock m_epochNow;
    bool m_running = false;
    TimerId m_heartbeatTimer = 0;
    TimerId m_closeTimer = 0;
};

} // namespace vantrel
