#pragma once

// The calibration chart's data: one point per live sample (sample counter, deepest travel of all
// keys in mm), at most the last 200, and the counts the x axis spans.

#include <QPointF>

#include <deque>

namespace vantrel::ui {

class CalibrationSeries {
public:
    static constexpr int kShownSamples = 200;

    // Adds the next sample's deepest travel; the counter then moves on by one.
    void append(double deepestMm);
    // Back to no points, the counter at 0 and the x axis at 0–200.
    void clear();

    const std::deque<QPointF>& points() const { return m_points; }
    int counter() const { return m_counter; }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }

private:
    std::deque<QPointF> m_points;
    int m_counter = 0;
    double m_xMin = 0;
    double m_xMax = kShownSamples;
};

} // namespace vantrel::ui
