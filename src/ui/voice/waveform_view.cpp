/*
 * Paints a clip as one vertical line per pixel column, in two colours split at the played
 * position. The setters only store their value and request a repaint; the peaks are computed again
 * from the samples on each paint, so they follow the current width.
 */
#include "ui/voice/waveform_view.h"

#include "ui/theme.h"
#include "ui/voice/voice_rules.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vantrel::ui {

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("voiceWaveform"));
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WaveformView::setSamples(std::vector<float> samples) {
    m_samples = std::move(samples);
    m_played = 0;
    update();
}

void WaveformView::setPlayed(double fraction) {
    m_played = std::clamp(fraction, 0.0, 1.0);
    update();
}

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1b, 0x1c, 0x20));
    painter.drawRoundedRect(rect(), 6, 6);
    // Leaves 4 pixels free on each side, with at least one column for a very narrow widget.
    const int columns = std::max(1, width() - 8);
    const std::vector<voice::WavePeak> peaks = voice::wavePeaks(m_samples, columns);
    const double middle = height() / 2.0;
    // Quiet clips are drawn as large as loud ones: the loudest sample reaches the edge.
    float loudest = 0.0f;
    for (const voice::WavePeak& peak : peaks)
        loudest = std::max({loudest, std::abs(peak.low), std::abs(peak.high)});
    // The floor avoids dividing by zero for silence and keeps faint noise small. At height 56 and
    // a loudest sample of 0.5, the scale is 23 / 0.5 = 46 pixels per unit.
    const double scale = (height() - 10) / 2.0 / std::max(loudest, 0.05f);
    const int playedColumns = int(m_played * columns);
    for (int c = 0; c < int(peaks.size()); ++c) {
        painter.setPen(c < playedColumns ? QColor(0xff, 0xd2, 0x4a)
                                         : QColor(QString::fromLatin1(kAccentColour)));
        const double x = 4 + c;
        // Y grows downwards, so samples are subtracted; the extra 0.5 gives a silent column some
        // length.
        painter.drawLine(QPointF(x, middle - peaks[std::size_t(c)].high * scale),
                         QPointF(x, middle - peaks[std::size_t(c)].low * scale + 0.5));
    }
}

} // namespace vantrel::ui
