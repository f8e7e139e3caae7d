/*
 * Draws a calibration series as a smoothed line over a fading area, on a scale of 0 to 4 mm. The
 * constructor builds the chart once; afterwards showSeries replaces the points and moves the x
 * range. Line and area are separate series that have to get the same points, or the fill would
 * part from the line.
 */
#include "ui/performance/calibration_chart.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QSplineSeries>
#include <QtCharts/QValueAxis>

#include <QLinearGradient>

namespace vantrel::ui {

namespace {
const QColor kLineColour(0x40, 0x9e, 0xff);
const QColor kAxisLineColour(0x66, 0x66, 0x66);
const QColor kAxisLabelColour(0x99, 0x99, 0x99);
const QColor kGridColour(0x2f, 0x30, 0x35);
constexpr double kDeepestShownMm = 4.0;
// Ticks count both ends: 4.0 / (9 - 1) = 0.5. Another depth needs another count, such as 11 for 5
// mm.
constexpr int kYTicks = 9; // 0 to 4 mm in steps of 0.5

void styleAxis(QValueAxis* axis) {
    QFont labels = axis->labelsFont();
    labels.setPixelSize(11);
    axis->setLabelsFont(labels);
    axis->setTruncateLabels(false);
    axis->setLinePen(QPen(kAxisLineColour, 1));
    axis->setLabelsColor(kAxisLabelColour);
    axis->setGridLinePen(QPen(kGridColour, 1));
    axis->setMinorGridLineVisible(false);
}
} // namespace

CalibrationChart::CalibrationChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("calibrationChart"));
    setRenderHint(QPainter::Antialiasing);
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(4, 8, 8, 4));
    // Every sample is drawn at once; the chart follows the data rather than animating to it.
    chart->setAnimationOptions(QChart::NoAnimation);

    // The area under the line fades from 20 % of the line's colour to nothing.
    m_areaEdge = new QLineSeries(chart);
    m_area = new QAreaSeries(m_areaEdge);
    QLinearGradient fade(QPointF(0, 0), QPointF(0, 1));
    // Gradient coordinates from 0 to 1 are relative to the filled shape, so the fade follows its
    // height whatever size the chart has.
    fade.setCoordinateMode(QGradient::ObjectBoundingMode);
    QColor top = kLineColour;
    top.setAlphaF(0.2);
    QColor bottom = kLineColour;
    bottom.setAlphaF(0.0);
    fade.setColorAt(0, top);
    fade.setColorAt(1, bottom);
    m_area->setBrush(fade);
    m_area->setPen(Qt::NoPen);
    chart->addSeries(m_area);

    m_line = new QSplineSeries;
    m_line->setPen(QPen(kLineColour, 2));
    m_line->setPointsVisible(false);
    chart->addSeries(m_line);

    m_x = new QValueAxis;
    m_x->setRange(0, CalibrationSeries::kShownSamples);
    m_x->setLabelsVisible(false);
    styleAxis(m_x);
    m_y = new QValueAxis;
    m_y->setRange(0, kDeepestShownMm);
    m_y->setTickCount(kYTicks);
    m_y->setLabelFormat(QStringLiteral("%.1f mm"));
    styleAxis(m_y);
    chart->addAxis(m_x, Qt::AlignBottom);
    chart->addAxis(m_y, Qt::AlignLeft);
    // An axis can be attached only after it and the series were added to the chart. A series left
    // unattached would not follow the ranges set in showSeries.
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(m_area), static_cast<QAbstractSeries*>(m_line)}) {
        series->attachAxis(m_x);
        series->attachAxis(m_y);
    }
    setChart(chart);
    setMinimumHeight(260);
}

void CalibrationChart::showSeries(const CalibrationSeries& series) {
    // One list serves both series. replace() swaps all points in a single update, and an empty
    // list clears the line and the area.
    const QList<QPointF> points(series.points().begin(), series.points().end());
    m_line->replace(points);
    m_areaEdge->replace(points);
    m_x->setRange(series.xMin(), series.xMax());
}

} // namespace vantrel::ui
