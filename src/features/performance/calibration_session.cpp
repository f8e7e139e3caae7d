#include "features/performance/calibration_session.h"

namespace vantrel {

namespace {

// Switches the keyboard's calibration off with nothing waiting for the answer: the frame only
// touches the link, which outlives every session.
QCoro::Task<void> sendCloseAlone(GlobalSettingController& settings) {
    try {
        co_await settings.calibrationEnd();
    } catch (...) {
        // Nobody is left to tell; a keyboard that left takes nothing anyway.
    }
}

} // namespace

CalibrationSession::CalibrationSession(PerformanceStore& performance, DeviceSdk& sdk, Clock& clock,
                                       QObject* parent)
    : QObject(parent), m_performance(performance), m_sdk(sdk), m_clock(clock) {}

CalibrationSession::~CalibrationSession() {
    m_flows.cancel();
    cancelPoll();
}

void CalibrationSession::start() {
    if (m_active)
        return;
    m_starting = true;
    m_stopAfterStart = false;
    m_keyboardMayCalibrate = true;
    m_closeOwed = false;
    setActive(true);
    runStart();
}

QCoro::Task<void> CalibrationSession::runStart() {
    const auto started = co_await m_flows.attempt(m_performance.calibrationStart());
    if (started.cancelled())
        co_return;
    m_starting = false;
    if (m_stopAfterStart) {
        // Switched off while the keyboard was still switching on: off again, no polling.
        m_stopAfterStart = false;
        co_await runStop();
        co_return;
    }
    if (!started.ok()) {
        // The keyboard may have switched on without its answer arriving: off again, quietly.
        m_stopping = true;
        co_await runStop();
        emit startFailed(QString::fromStdString(failureTextOf(started.error)));
        co_return;
    }
    m_running = true;
    m_counter = 0;
    co_await runSample();
}

QCoro::Task<void> CalibrationSession::runSample() {
    m_poll.reset();
    const auto sample = co_await m_flows.attempt(m_performance.getRm6X21Calibration());
    if (sample.cancelled() || !m_running)
        co_return;
    // A failed sample is skipped; the next one follows as usual.
    if (sample.ok()) {
        emit sampleTaken(m_counter, *sample.value);
        ++m_counter;
    }
    if (m_running)
        scheduleSample(kPollGapMs);
}

void CalibrationSession::scheduleSample(qint64 delayMs) {
    cancelPoll();
    m_poll = m_flows.schedule(m_clock, delayMs, [this] { runSample(); });
}

void CalibrationSession::cancelPoll() {
    if (m_poll)
        m_clock.cancel(*m_poll);
    m_poll.reset();
}

void CalibrationSession::stop() {
    if (!m_active || m_stopping)
        return;
    m_stopping = true;
    m_running = false;
    cancelPoll();
    if (m_starting) {
        m_stopAfterStart = true;
        return;
    }
    runStop();
}

QCoro::Task<void> CalibrationSession::runStop() {
    if (m_keyboardMayCalibrate) {
        const auto closed = co_await m_flows.attempt(m_performance.calibrationEnd());
        if (closed.cancelled())
            co_return;
        // A failed close is not retried: the user switched off and the menus unlock.
        m_keyboardMayCalibrate = false;
    }
    m_stopping = false;
    m_running = false;
    setActive(false);
    emit ended();
}

void CalibrationSession::abandon() {
    cancelPoll();
    m_flows.cancel();
    m_flows.reopen();
    if (m_keyboardMayCalibrate)
        m_closeOwed = true;
    m_keyboardMayCalibrate = false;
    m_running = false;
    m_starting = false;
    m_stopping = false;
    m_stopAfterStart = false;
    if (m_active) {
        m_performance.forgetCalibration();
        setActive(false);
        emit ended();
    }
}

void CalibrationSession::sendOwedClose() {
    if (!m_closeOwed)
        return;
    m_closeOwed = false;
    sendCloseAlone(m_sdk.globalSettingController());
}

QCoro::Task<void> CalibrationSession::closeIfOwed() {
    if (!m_closeOwed)
        co_return;
    m_closeOwed = false;
    const auto closed = co_await m_flows.attempt(sendCloseAlone(m_sdk.globalSettingController()));
    if (closed.cancelled())
        co_return;
}

void CalibrationSession::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged(active);
}

} // namespace vantrel
