/*
 * Draws a grid of LEDs and maps between widget points and cells. setShape() computes the cell
 * rectangles and setColours() supplies the colours, in either order, since painting checks each
 * cell against the colour grid. Painting, cellAt() and cellCentre() all shift the cells by
 * origin(), so a click hits the cell drawn under it.
 */
#include "ui/lighting/device_keyboard_decorative_lighting.h"

#include "features/lighting/colour_text.h"

#include <QPainter>

#include <cstddef>

namespace vantrel::ui {

namespace {
// Space kept around the cells, in pixels.
constexpr double kPadding = 20;
constexpr double kCornerRadius = 5;
const LedColor kUnread{100, 100, 255, false};
} // namespace

DeviceKeyboardDecorativeLighting::DeviceKeyboardDecorativeLighting(QWidget* parent)
    : LightingPicture(parent) {
    setObjectName(QStringLiteral("lightingDecorative"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Lays the cells out again and fixes the height to fit them. The width stays flexible, so
// updateGeometry() tells the parent layout that sizeHint() has changed.
void DeviceKeyboardDecorativeLighting::setShape(int rows, int cols, double keyboardWidth) {
    m_layout = decorativeGridLayout(rows, cols, keyboardWidth);
    setFixedHeight(int(m_layout.extent.height() + 2 * kPadding));
    updateGeometry();
    update();
}

void DeviceKeyboardDecorativeLighting::setColours(const LedGrid& grid) {
    m_colours = grid;
    update();
}

QSize DeviceKeyboardDecorativeLighting::sizeHint() const {
    return QSize(int(m_layout.extent.width() + 2 * kPadding),
                 int(m_layout.extent.height() + 2 * kPadding));
}

// An extent of 300 starts at x = 100 in a width of 500. In a width of 320 centring would give 10,
// so the padding of 20 applies.
QPointF DeviceKeyboardDecorativeLighting::origin() const {
    // The cells are centred in the drawing.
    return {std::max(kPadding, (width() - m_layout.extent.width()) / 2), kPadding};
}

// Returns the row and column of the cell under a widget point, or nothing for the gaps and the
// margin.
std::optional<std::pair<int, int>>
DeviceKeyboardDecorativeLighting::cellAt(const QPointF& point) const {
    const QPointF local = point - origin();
    for (const DecorativeCell& cell : m_layout.cells)
        if (cell.rect.contains(local))
            return std::pair{cell.row, cell.col};
    return std::nullopt;
}

// Returns the cell's centre in widget coordinates, or the point (0, 0) when the layout has no such
// cell.
QPoint DeviceKeyboardDecorativeLighting::cellCentre(int row, int col) const {
    for (const DecorativeCell& cell : m_layout.cells)
        if (cell.row == row && cell.col == col)
            return (cell.rect.center() + origin()).toPoint();
    return {};
}

void DeviceKeyboardDecorativeLighting::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF at = origin();
    for (const DecorativeCell& cell : m_layout.cells) {
        LedColor led = kUnread;
        // The colour grid may be empty or smaller than the shape; cells it does not cover keep
        // kUnread.
        if (std::size_t(cell.row) < m_colours.size() &&
            std::size_t(cell.col) < m_colours[std::size_t(cell.row)].size())
            led = m_colours[std::size_t(cell.row)][std::size_t(cell.col)];
        // The inset of half the pen width keeps the 1 pixel outline inside the cell.
        const QRectF rect = cell.rect.translated(at).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(QColor(led.R, led.G, led.B));
        painter.drawRoundedRect(rect, kCornerRadius, kCornerRadius);
        if (!led.isCustom)
            continue;
        // The edit badge: a small pencil in the LED's corner.
        const double badge = std::min(m_layout.badge, rect.width() * 0.6);
        const QRectF corner(rect.right() - badge, rect.top(), badge, badge);
        QFont font = painter.font();
        font.setPixelSize(std::max(6, int(badge * 0.8)));
        painter.setFont(font);
        painter.setPen(QColor(textColourOn(led.R, led.G, led.B)));
        painter.drawText(corner, Qt::AlignCenter, QStringLiteral("✎"));
    }
}

} // namespace vantrel::ui
