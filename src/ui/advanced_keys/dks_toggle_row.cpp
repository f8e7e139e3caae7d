/*
 * Shows seven on/off toggles joined by lines and flips the one that is clicked. Painting and hit
 * testing both take their geometry from toggleRect(), so they agree at any width. A click changes
 * the stored triggers and emits toggled, while setTriggers() only stores and repaints, so its
 * callers get no signal back.
 */
#include "ui/advanced_keys/dks_toggle_row.h"

#include "ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace vantrel::ui {

namespace {
constexpr int kToggles = 7;
constexpr double kSide = 22;
} // namespace

DksToggleRow::DksToggleRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dksToggleRow"));
    setMinimumSize(kToggles * 30, 40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void DksToggleRow::setTriggers(const higherKeyProtocol::DksTriggers& triggers) {
    m_triggers = triggers;
    update();
}

QRectF DksToggleRow::toggleRect(int position) const {
    // Spreads the toggles from edge to edge. At a width of 300 the step is (300 - 22) / 6, about
    // 46.3, and the last toggle spans 278 to 300.
    const double step = (width() - kSide) / (kToggles - 1);
    return {position * step, (height() - kSide) / 2, kSide, kSide};
}

bool DksToggleRow::connectorLit(int position) const {
    // The range test comes first and guards the indexing. The last position has no right
    // neighbour, so it is never lit.
    return position >= 0 && position + 1 < kToggles && m_triggers[std::size_t(position)] &&
           m_triggers[std::size_t(position + 1)];
}

void DksToggleRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent(QString::fromLatin1(kAccentColour));
    const QColor off(0x45, 0x47, 0x4d);
    // Lines go first so that the toggles cover their ends.
    for (int i = 0; i + 1 < kToggles; ++i) {
        painter.setPen(QPen(connectorLit(i) ? accent : off, connectorLit(i) ? 4 : 2));
        painter.drawLine(toggleRect(i).center(), toggleRect(i + 1).center());
    }
    for (int i = 0; i < kToggles; ++i) {
        const QRectF box = toggleRect(i);
        const bool on = m_triggers[std::size_t(i)];
        painter.setPen(QPen(on ? accent : QColor(0x70, 0x70, 0x70), 2));
        painter.setBrush(on ? accent : QColor(0x1f, 0x20, 0x24));
        if (i % 2 == 0)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
    }
}

void DksToggleRow::mouseReleaseEvent(QMouseEvent* event) {
    // The clickable area reaches 4 px beyond a toggle at the sides and 8 px above and below. At
    // the minimum width of 210 the gaps are about 9.3 px, so neighbouring areas still do not
    // overlap.
    for (int i = 0; i < kToggles; ++i)
        if (toggleRect(i).adjusted(-4, -8, 4, 8).contains(event->position())) {
            m_triggers[std::size_t(i)] = !m_triggers[std::size_t(i)];
            update();
            emit toggled(m_triggers);
            return;
        }
}

} // namespace vantrel::ui
