#pragma once

// Calibration of the connected keyboard: switching its calibration mode on and off and polling
// the live values in between. It never leaves calibration on: stopping while the start answer
// is still awaited closes it as soon as that answer came, and the session closes it when the
// window goes, when the keyboard is unplugged (on its return) and when another keyboard is
// chosen.

#include "device/clock.h"
#include "device/flow_owner.h"
#include "features/performance/performance_store.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vantrel {

class CalibrationSession : public QObject {
    Q_OBJECT
public:
    // Quiet time between the end of one live sample and the start of the next.
    static constexpr qint64 kPollGapMs = 10;

    CalibrationSession(PerformanceStore& performance, DeviceSdk& sdk, Clock& clock,
                       QObject* parent = nullptr);
    ~CalibrationSession() override;

    // Polling live samples.
    bool running() const { return m_running; }
    // Start requested or running: the menus and the other tabs are locked.
    bool active() const { return m_active; }
    // Whether the keyboard may be in calibration mode (a start was sent and no close after it).
    bool keyboardMayCalibrate() const { return m_keyboardMayCalibrate; }

    // Publishes active, switches calibration on; on success starts polling from sample 0.
    void start();
    // Stops polling and switches calibration off when the keyboard may be calibrating (after
    // the start answer when it is still awaited); statuses 2 become 1. Errors are ignored.
    void stop();
    // The session's flows end (window closing, session going, keyboard unplugged, another
    // keyboard chosen): stops at once without touching the keyboard; when it may be calibrating
    // the close is owed from then on.
    void abandon();
    // Sends an owed close on its own, without waiting for it (the session goes, the window
    // closes). The link outlives the session, so the close still reaches the keyboard.
    void sendOwedClose();
    // Sends an owed close and waits for it (before another keyboard is opened or the keyboard
    // that came back is loaded). Errors are ignored.
    QCoro::Task<void> closeIfOwed();
    bool closeOwed() const { return m_closeOwed; }

signals:
    void activeChanged(bool active);
    void startFailed(const QString& failure);
    void sampleTaken(int counter, double maxMm);
    // The stop completed (its errors ignored).
    void ended();

private:
    QCoro::Task<void> runStart();
    QCoro::Task<void> runSample();
    QCoro::Task<void> runStop();
    void scheduleSample(qint64 delayMs);
    void cancelPoll();
    void setActive(bool active);

    PerformanceStore& m_performance;
    DeviceSdk& m_sdk;
    Clock& m_clock;
    bool m_active = false;
    bool m_running = false;
    bool m_starting = false;
    bool m_stopAfterStart = false;
    bool m_stopping = false;
    bool m_keyboardMayCalibrate = false;
    bool m_closeOwed = false;
    int m_counter = 0;
    std::optional<TimerId> m_poll;
    FlowOwner m_flows;
};

} // namespace vantrel
