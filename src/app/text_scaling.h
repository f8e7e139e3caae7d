#pragma once

// The root text size follows the window width so that pages laid out for a 1920-pixel design
// width fit any window.

#include "device/clock.h"

#include <QObject>

namespace vantrel {

class TextScaling : public QObject {
    Q_OBJECT
public:
    static constexpr double kDesignWidth = 1920.0;
    static constexpr double kBaseFontSize = 16.0;
    static constexpr double kMinFontSize = 12.0;
    static constexpr double kMaxFontSize = 24.0;
    static constexpr qint64 kDebounceMs = 200;

    explicit TextScaling(Clock& clock, QObject* parent = nullptr);
    ~TextScaling() override;

    // 16 × width ÷ 1920 ÷ zoom, clamped to 12..24; a zoom that is not positive counts as 1.
    static double rootFontSizeFor(double windowWidth, double zoom = 1.0);

    // Starts watching: schedules the first calculation at once (debounced like any other).
    void start(double windowWidth, double zoom = 1.0);
    // A new inner width or page zoom: recalculates 200 ms after the last change.
    void setWindowWidth(double windowWidth);
    void setZoom(double zoom);

    // The size last applied (16 before the first calculation).
    double rootFontSize() const { return m_fontSize; }

signals:
    void rootFontSizeChanged(double pixels);

private:
    void schedule();
    void recalculate();

    Clock& m_clock;
    double m_width = kDesignWidth;
    double m_zoom = 1.0;
    double m_fontSize = kBaseFontSize;
    TimerId m_timer = 0;
};

} // namespace vantrel
