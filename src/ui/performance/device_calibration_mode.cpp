/*
 * Runs calibration from a switch: a click starts or stops the session, samples it reports go into
 * the series and from there onto the chart, and its end signal empties both. Where the code moves
 * the switch itself, it blocks the switch's signals, so that the change does not come back as a
 * user action. The view notes before a run whether some key is uncalibrated and looks again as
 * samples arrive; the end handler turns that result into the success message.
 */
#include "ui/performance/device_calibration_mode.h"

#include "ui/performance/calibration_chart.h"
#include "ui/toggle_switch.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vantrel::ui {

DeviceCalibrationMode::DeviceCalibrationMode(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("DeviceCalibrationMode"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("calibrationHeading"));
    m_switch = new ToggleSwitch(this);
    header->addWidget(m_heading);
    header->addSpacing(12);
    header->addWidget(m_switch);
    header->addStretch(1);
    layout->addLayout(header);
    m_chart = new CalibrationChart(this);
    layout->addWidget(m_chart, 1);

    connect(m_switch, &ToggleSwitch::clicked, this, [this](bool on) {
        if (on)
            startCalibration();
        else
            stopCalibration();
    });
    CalibrationSession& calibration = context.session.calibration();
    connect(&calibration, &CalibrationSession::sampleTaken, this,
            [this](int, double deepestMm) { onSample(deepestMm); });
    connect(&calibration, &CalibrationSession::ended, this, &DeviceCalibrationMode::onEnded);
    connect(&calibration, &CalibrationSession::startFailed, this, [this](const QString& failure) {
        // The view stays stopped; the switch stays as the user set it.
        if (m_context.toasts)
            m_context.toasts->show(ToastKind::Error, failure);
    });
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &DeviceCalibrationMode::retranslate);
    retranslate();
}

void DeviceCalibrationMode::startCalibration() {
    CalibrationSession& calibration = m_context.session.calibration();
    if (calibration.active())
        return;
    // A notice left from an earlier run is closed first. The QPointer turns null once the toast is
    // destroyed, so this test also covers one that has already gone.
    if (m_notice)
        m_notice->close();
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(true);
    }
    m_series.clear();
    m_chart->showSeries(m_series);
    // Taken before the session starts, as the state the samples are later compared with.
    m_startedUncalibrated = anyKeyUncalibrated();
    m_allCalibrated = false;
    if (m_context.toasts)
        m_notice = m_context.toasts->show(
            ToastKind::Info, m_context.tr(QStringLiteral("messages.startCalibration")));
    calibration.start();
}

void DeviceCalibrationMode::stopCalibration() {
    CalibrationSession& calibration = m_context.session.calibration();
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(false);
    }
    // This test follows the switch update because a failed start leaves the switch on with no
    // active session; the switch must still go off then.
    if (!calibration.active())
        return;
    calibration.stop();
}

void DeviceCalibrationMode::onSample(double deepestMm) {
    m_series.append(deepestMm);
    m_chart->showSeries(m_series);
    // Once set, the flag holds until the run ends, and the key scan is skipped from then on. A run
    // that began with every key calibrated does not set it, so it ends without the success
    // message.
    if (m_startedUncalibrated && !m_allCalibrated && !anyKeyUncalibrated())
        m_allCalibrated = true;
}

void DeviceCalibrationMode::onEnded() {
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(false);
    }
    m_series.clear();
    m_chart->showSeries(m_series);
    if (m_allCalibrated && m_context.toasts)
        m_context.toasts->show(ToastKind::Success,
                               m_context.tr(QStringLiteral("messages.calibrationComplete")));
    m_allCalibrated = false;
}

bool DeviceCalibrationMode::anyKeyUncalibrated() const {
    const DeviceSession& session = m_context.session;
    const PerformanceStore& performance = session.performance();
    for (const auto& row : session.keyboard().keyboardLayout())
        for (const KeyRecord& key : row) {
            if (key.keyValue == 0 || key.row < 0)
                continue;
            // The live status wins over the stored record: a key recorded as 0 but live at 1
            // counts as calibrated. Without a live value the record decides.
            const auto live = performance.live(key.row, key.col);
            const int status = live ? live->status : key.performance.calibrate;
            if (status == 0)
                return true;
        }
    return false;
}

void DeviceCalibrationMode::retranslate() {
    m_heading->setText(m_context.tr(QStringLiteral("messages.keyboardAdjusting")));
}

} // namespace vantrel::ui
