#pragma once

// The calibration chart: the deepest travel of all keys over the last 200 samples, as a smoothed
// line over a fading area, y from 0 to 4 mm.

#include "ui/performance/calibration_series.h"

#include <QtCharts/QChartView>

class QAreaSeries;
class QLineSeries;
class QSplineSeries;
class QValueAxis;

namespace vantrel::ui {

class CalibrationChart : public QChartView {
    Q_OBJECT
public:
    explicit CalibrationChart(QWidget* parent = nullptr);

    // Shows the series' points and its x range.
    void showSeries(const CalibrationSeries& series);

    QSplineSeries* line() const { return m_line; }
    QValueAxis* xAxis() const { return m_x; }
    QValueAxis* yAxis() const { return m_y; }

private:
    QSplineSeries* m_line;
    QLineSeries* m_areaEdge;
    QAreaSeries* m_area;
    QValueAxis* m_x;
    QValueAxis* m_y;
};

} // namespace vantrel::ui
