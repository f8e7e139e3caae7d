/*
 * Keeps a sliding window of samples: append drops the oldest points and moves the x range, clear
 * starts over.
 */
#include "ui/performance/calibration_series.h"

namespace vantrel::ui {

void CalibrationSeries::append(double deepestMm) {
    m_points.emplace_back(m_counter, deepestMm);
    // Past 200 samples the axis follows the newest ones.
    if (m_counter > kShownSamples) {
        // At counter 201 the axis spans 1 to 201.
        m_xMin = m_counter - kShownSamples;
        m_xMax = m_counter;
    }
    ++m_counter;
    while (m_points.size() > std::size_t(kShownSamples))
        m_points.pop_front();
}

void CalibrationSeries::clear() {
    m_points.clear();
    m_counter = 0;
    m_xMin = 0;
    m_xMax = kShownSamples;
}

} // namespace vantrel::ui
