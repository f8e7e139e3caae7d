/*
 * Paints small line icons in code, so they can take any size and colour. The icon function
 * requests one pixmap for each of two pixel ratios; the pixmap function sets up a transparent
 * surface, the scale and a round pen, and leaves the strokes to drawGlyph.
 */
#include "ui/macros/macro_glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel::ui {

namespace {

// Drawn on a 16 × 16 grid and scaled to the size asked for.
void drawGlyph(QPainter& painter, MacroGlyph glyph) {
    switch (glyph) {
    case MacroGlyph::ChevronsUp:
        // Y grows downwards, so a middle point at 3 between ends at 8 points up.
        painter.drawPolyline(QPolygonF({{3, 8}, {8, 3}, {13, 8}}));
        painter.drawPolyline(QPolygonF({{3, 13}, {8, 8}, {13, 13}}));
        break;
    case MacroGlyph::ChevronsDown:
        painter.drawPolyline(QPolygonF({{3, 3}, {8, 8}, {13, 3}}));
        painter.drawPolyline(QPolygonF({{3, 8}, {8, 13}, {13, 8}}));
        break;
    case MacroGlyph::Clock:
        painter.drawEllipse(QPointF(8, 8), 6.2, 6.2);
        painter.drawPolyline(QPolygonF({{8, 4.5}, {8, 8}, {10.5, 9.5}}));
        break;
    case MacroGlyph::Insert:
        painter.drawLine(QPointF(8, 3), QPointF(8, 13));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case MacroGlyph::Edit: {
        // Only a pen is set, no brush, so the closed path stays an outline.
        QPainterPath pencil;
        pencil.moveTo(3, 13);
        pencil.lineTo(3.6, 10.2);
        pencil.lineTo(10.6, 3.2);
        pencil.lineTo(12.8, 5.4);
        pencil.lineTo(5.8, 12.4);
        pencil.closeSubpath();
        painter.drawPath(pencil);
        painter.drawLine(QPointF(9.2, 4.6), QPointF(11.4, 6.8));
        break;
    }
    case MacroGlyph::Delete:
        painter.drawLine(QPointF(4, 4), QPointF(12, 12));
        painter.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case MacroGlyph::Info:
        painter.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        painter.drawLine(QPointF(8, 7.2), QPointF(8, 11.5));
        // The round pen cap turns this single point into a dot.
        painter.drawPoint(QPointF(8, 4.8));
        break;
    }
}

} // namespace

QPixmap macroGlyph(MacroGlyph glyph, int size, const QColor& colour, qreal pixelRatio) {
    // Sized in device pixels: 16 at ratio 2 gives 32 × 32, while drawing still uses 16.
    QPixmap pixmap(QSize(size, size) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Size 24 scales by 1.5, and the 1.6 pen grows with it to 2.4.
    painter.scale(size / 16.0, size / 16.0);
    QPen pen(colour, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    drawGlyph(painter, glyph);
    return pixmap;
}

QIcon macroGlyphIcon(MacroGlyph glyph, int size, const QColor& colour) {
    QIcon icon;
    // Holding both ratios lets Qt pick the sharper match for the screen.
    icon.addPixmap(macroGlyph(glyph, size, colour, 1.0));
    icon.addPixmap(macroGlyph(glyph, size, colour, 2.0));
    return icon;
}

} // namespace vantrel::ui
