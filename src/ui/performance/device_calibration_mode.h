#pragma once

// The calibration view of the performance page: a heading, the on/off switch
// and the chart of the deepest travel. Switching on locks the rest of the
// window until it is switched off; the session samples the keys and the view
// plots each sample. Leaving the view switches calibration off; when every key
// became calibrated during the run, the end says so.

#include "ui/performance/calibration_series.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace vantrel::ui {

struct UiContext;
class CalibrationChart;
class Toast;
class ToggleSwitch;

class DeviceCalibrationMode : public QWidget {
    Q_OBJECT
public:
    explicit DeviceCalibrationMode(UiContext& context, QWidget* parent = nullptr);

    void startCalibration();
    // Stops polling and switches the keyboard's calibration off; nothing when it
    // is off.
    void stopCalibration();

    ToggleSwitch* calibrationSwitch() const { return m_switch; }
    CalibrationChart* chart() const { return m_chart; }
    const CalibrationSeries& series() const { return m_series; }

private:
    void onSample(double deepestMm);
    void onEnded();
    // Whether a key with a code is uncalibrated, by its live status or else its
    // record.
    bool anyKeyUncalibrated() const;
    void retranslate();

    UiContext& m_context;
    QLabel* m_heading;
    ToggleSwitch* m_switch;
    CalibrationChart* m_chart;
    CalibrationSeries m_series;
    QPointer<Toast> m_notice;
    // Some key was uncalibrated when the run started, and none is any more.
    bool m_startedUncalibrated = false;
    bool m_allCalibrated = false;
};

} // namespace vantrel::ui
