/*
 * Derives a root font size from window width and zoom: start and the setters store their input and
 * restart one shared timer, whose expiry recalculates and signals the size.
 */
#include "app/text_scaling.h"

#include <algorithm>

namespace vantrel {

TextScaling::TextScaling(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

TextScaling::~TextScaling() {
    if (m_timer != 0)
        m_clock.cancel(m_timer);
}

double TextScaling::rootFontSizeFor(double windowWidth, double zoom) {
    const double effectiveZoom = zoom > 0.0 ? zoom : 1.0;
    // A width of 1440 at zoom 1 gives 12, exactly the lower bound; 1920 at zoom 1.25 gives 12.8.
    const double size = kBaseFontSize * (windowWidth / kDesignWidth) / effectiveZoom;
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

void TextScaling::start(double windowWidth, double zoom) {
    m_width = windowWidth;
    m_zoom = zoom;
    schedule();
}

void TextScaling::setWindowWidth(double windowWidth) {
    m_width = windowWidth;
    schedule();
}

void TextScaling::setZoom(double zoom) {
    m_zoom = zoom;
    schedule();
}

void TextScaling::schedule() {
    // A resize drag reports many widths; only the last one after a quiet 200 ms counts.
    if (m_timer != 0)
        m_clock.cancel(m_timer);
    m_timer = m_clock.schedule(kDebounceMs, [this] {
        // This timer has fired, so its id is cleared before a slot can schedule anew.
        m_timer = 0;
        recalculate();
    });
}

void TextScaling::recalculate() {
    m_fontSize = rootFontSizeFor(m_width, m_zoom);
    emit rootFontSizeChanged(m_fontSize);
}

} // namespace vantrel
