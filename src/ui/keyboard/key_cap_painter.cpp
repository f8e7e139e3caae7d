/*
 * Draws one key cap at a time, turning rectangles in key units into painted pixels from an origin
 * and a scale. paint() works from back to front: outline, fill bar, face, marks, corner texts, so
 * a later layer covers an earlier one. The painter is borrowed and shared by the layers. Outline
 * and face leave their pen, brush or font behind, while the other three save and restore it, so
 * each layer has to set what it draws with. Fonts are sized in pixels throughout, because the
 * shrinking steps count down from that size.
 */
#include "ui/keyboard/key_cap_painter.h"

#include "ui/key_glyph_icons.h"
#include "ui/theme.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vantrel::ui {

namespace {

// Lengths here are design pixels and get multiplied by the scale where they are used. The kMin and
// kSmallest values are floors in painted pixels and are not scaled, so text stops shrinking with a
// small window.
constexpr double kCornerRadius = 5;
constexpr double kLabelInsetLeft = 6;
constexpr double kLabelInsetTop = 5;
// Taken off the cap's whole width and height, not per side: with the insets above, scale 1 leaves
// 6 pixels free on the right and 7 at the bottom.
constexpr double kLabelShrink = 12;
constexpr double kLabelPixels = 12;
constexpr double kIconPixels = 22;
constexpr double kMinLabelPixels = 7;
constexpr double kMarkInset = 6;
constexpr double kDotRadius = 3;
constexpr double kBadgePixels = 8;
constexpr double kMinBadgePixels = 6;
constexpr double kCornerPixels = 9;
constexpr double kMinCornerPixels = 6;
// Lower than kMinCornerPixels on purpose of use: scaling alone stops at 6, and only a text too
// wide for its cap goes on down to 5.
constexpr int kSmallestCornerPixels = 5;
constexpr double kCornerInset = 4;
const QColor kCapFill(0x29, 0x2a, 0x2e);
const QColor kCapBorder(0x70, 0x70, 0x70);
const QColor kCapHoverBorder(0xb4, 0xb4, 0xba);
const QColor kCapHoverFill(0x30, 0x31, 0x36);
const QColor kLabelColour(0xe6, 0xe6, 0xe6);
const QColor kRemapDot(0xff, 0x4d, 0x4f);
const QColor kBadgeText(0xff, 0xff, 0xff);
const QColor kBadgeFill(0x7c, 0x5c, 0xff, 0xb0);

// Shrinks the painter's font until `text` fits `area` (small keyboards at small window sizes),
// so long labels such as "Backspace" are never cut.
void fitFont(QPainter& painter, const QString& text, const QRectF& area, int flags) {
    constexpr int kSmallestPixels = 5;
    // The font must already have a pixel size. One set in points reports -1, which would end the
    // loop at once and leave the text unfitted.
    QFont font = painter.font();
    while (font.pixelSize() > kSmallestPixels) {
        // Measured with the caller's flags, so wrapped text counts with its wrapped height. The
        // half pixel of slack keeps rounding from costing a whole font size.
        const QRectF needed = QFontMetricsF(font).boundingRect(area, flags, text);
        if (needed.width() <= area.width() + 0.5 && needed.height() <= area.height() + 0.5)
            break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    painter.setFont(font);
}

// Fractions are cut off, so 12 design pixels at scale 0.7 give 8.4 and then 8. The floor of 1 is
// needed because QFont rejects a pixel size of zero or less.
void setPixelSize(QPainter& painter, double pixels) {
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(pixels)));
    painter.setFont(font);
}

} // namespace

// Position and size are both scaled, but only the position is shifted by the origin. Results stay
// fractional; nothing is rounded to whole pixels here.
QRectF unitsToPixels(const QRectF& units, QPointF origin, double scale) {
    const double unit = kKeyUnitPixels * scale;
    return {origin + units.topLeft() * unit, units.size() * unit};
}

QRectF keyCapBounds(const KeyCell& cell, QPointF origin, double scale) {
    const QRectF main = unitsToPixels(cell.rect, origin, scale);
    return cell.second.isEmpty() ? main : main.united(unitsToPixels(cell.second, origin, scale));
}

KeyCapPainter::KeyCapPainter(QPainter& painter, QPointF origin, double scale)
    : m_painter(painter), m_origin(origin), m_scale(scale) {}

QRectF KeyCapPainter::toPixels(const QRectF& units) const {
    return unitsToPixels(units, m_origin, m_scale);
}

void KeyCapPainter::paint(const KeyCell& cell, const KeyCapLook& look) {
    paintOutline(cell, look);
    if (look.decoration.fill)
        paintFill(cell, *look.decoration.fill);
    // The label area sits in the main rectangle (the 1.5 × 1 part of the enter key).
    const QRectF cap = toPixels(cell.rect);
    const double s = m_scale;
    const QRectF area(cap.left() + kLabelInsetLeft * s, cap.top() + kLabelInsetTop * s,
                      cap.width() - kLabelShrink * s, cap.height() - kLabelShrink * s);
    paintFace(cell, look.code, area, look.label.value_or(kLabelColour));
    paintMarks(cap, look.marks);
    paintTexts(cap, look.decoration.texts);
}

// `fill` is a share of the cap's height, growing from the bottom: 0.25 on a box 40 pixels high
// gives a bar of 10. Zero or less draws nothing and anything above 1 counts as full. The box is
// one pixel smaller on each side than the cap's bounds.
void KeyCapPainter::paintFill(const KeyCell& cell, double fill) {
    if (fill <= 0)
        return;
    const QRectF cap = keyCapBounds(cell, m_origin, m_scale).adjusted(1, 1, -1, -1);
    QRectF bar = cap;
    bar.setTop(cap.bottom() - cap.height() * std::min(fill, 1.0));
    m_painter.save();
    QPainterPath outline;
    const double radius = kCornerRadius * m_scale;
    outline.addRoundedRect(cap, radius, radius);
    // A bar lower than twice the corner radius gets flatter corners than the box, which would
    // stick out at the bottom without this clip. The restore below removes the clip again.
    m_painter.setClipPath(outline);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(kFillBarColour);
    m_painter.drawRoundedRect(bar, radius, radius);
    m_painter.restore();
}

void KeyCapPainter::paintTexts(const QRectF& cap, const std::vector<CapText>& texts) {
    if (texts.empty())
        return;
    m_painter.save();
    const double s = m_scale;
    setPixelSize(m_painter, std::max(kMinCornerPixels, kCornerPixels * s));
    // The vertical inset is 0.6 of the horizontal one: at scale 1, 2.4 pixels against 4.
    const QRectF area = cap.adjusted(kCornerInset * s, kCornerInset * s * 0.6, -kCornerInset * s,
                                     -kCornerInset * s * 0.6);
    for (const CapText& text : texts) {
        int flags = 0;
        switch (text.place) {
        case CapText::Place::TopLeft:
            flags = Qt::AlignTop | Qt::AlignLeft;
            break;
        case CapText::Place::TopRight:
            flags = Qt::AlignTop | Qt::AlignRight;
            break;
        case CapText::Place::TopCentre:
            flags = Qt::AlignTop | Qt::AlignHCenter;
            break;
        case CapText::Place::BottomLeft:
            flags = Qt::AlignBottom | Qt::AlignLeft;
            break;
        case CapText::Place::BottomRight:
            flags = Qt::AlignBottom | Qt::AlignRight;
            break;
        }
        // A switch name wider than the cap gets a smaller font, and is elided only below that.
        setPixelSize(m_painter, std::max(kMinCornerPixels, kCornerPixels * s));
        // The size was just reset, so a long text shrunk in one corner does not make the next one
        // small. At scale 1 the search runs from 9 down to 5 pixels, and a text that fits comes
        // through elidedText unchanged.
        QFont font = m_painter.font();
        while (font.pixelSize() > kSmallestCornerPixels &&
               QFontMetricsF(font).horizontalAdvance(text.text) > area.width())
            font.setPixelSize(font.pixelSize() - 1);
        m_painter.setFont(font);
        const QString shown =
            QFontMetricsF(font).elidedText(text.text, Qt::ElideRight, area.width());
        m_painter.setPen(text.colour);
        m_painter.drawText(area, flags, shown);
    }
    m_painter.restore();
}

void KeyCapPainter::paintOutline(const KeyCell& cell, const KeyCapLook& look) {
    const double s = m_scale;
    const bool accent = look.accent;
    // The pen is centred on the path, so the shape is pulled in by half the border to keep the
    // whole stroke inside the cap. Below scale 0.5 the border stops thinning, at 0.5 pixels or 1
    // with the accent.
    const double border = (accent ? 2.0 : 1.0) * std::max(s, 0.5);
    auto inset = [border](const QRectF& rect) {
        return rect.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    };
    QPainterPath path;
    if (cell.isKnob()) {
        path.addEllipse(inset(toPixels(cell.rect)));
    } else {
        const double radius = kCornerRadius * s;
        path.addRoundedRect(inset(toPixels(cell.rect)), radius, radius);
        if (!cell.second.isEmpty()) {
            // The enter key reads as one shape: the union of its two rectangles.
            QPainterPath lower;
            lower.addRoundedRect(inset(toPixels(cell.second)), radius, radius);
            path = path.united(lower).simplified();
        }
    }
    // Accent wins over hover, so a selected cap keeps its accent edge under the pointer.
    const QColor edge = accent         ? QColor(kAccentColour)
                        : look.hovered ? kCapHoverBorder
                                       : kCapBorder;
    m_painter.setPen(QPen(edge, border));
    // A cap with a colour of its own keeps it while hovered; then only the edge can show the
    // pointer.
    m_painter.setBrush(look.face ? *look.face : look.hovered ? kCapHoverFill : kCapFill);
    m_painter.drawPath(path);
}

// Cells of another type than "key" take their glyph from the type name and ignore the code for it.
// Both kinds then share one path: a glyph is drawn as an icon, and text is shrunk to the label
// area.
void KeyCapPainter::paintFace(const KeyCell& cell, std::optional<int> code, const QRectF& area,
                              const QColor& label) {
    const double s = m_scale;
    const keys::KeyFace face = cell.type != QLatin1String("key") ? keys::KeyFace::glyph(cell.type)
                                                                 : keys::keyCapFace(code);
    if (face.type == keys::KeyFace::Type::None || area.width() <= 0 || area.height() <= 0)
        return;

    setPixelSize(m_painter, std::max(kMinLabelPixels, kLabelPixels * s));
    m_painter.setPen(label);

    QString text = face.type == keys::KeyFace::Type::Text ? face.text : QString();
    if (face.type == keys::KeyFace::Type::Glyph) {
        const QIcon icon = keyGlyphIcon(face.text);
        // With no icon for the glyph, its name is drawn as plain text by the code at the end.
        if (icon.isNull()) {
            text = face.text;
        } else {
            if (keyGlyphNeedsLabel(face.text) && code)
                text = keys::keyLabel(*code);
            // The icon stays square and inside the area: at scale 1 an area of 30 by 18 gives a
            // side of 18, not 22.
            const double side = std::min({kIconPixels * s, area.width(), area.height()});
            QRectF iconRect(0, 0, side, side);
            iconRect.moveCenter(area.center());
            // An icon with a label moves up from the centre, leaving the rest of the area below it
            // for the text.
            if (!text.isEmpty())
                iconRect.moveTop(area.top());
            icon.paint(&m_painter, iconRect.toAlignedRect());
            if (!text.isEmpty()) {
                const QRectF below(area.left(), iconRect.bottom(), area.width(),
                                   area.bottom() - iconRect.bottom());
                fitFont(m_painter, text, below, Qt::AlignCenter);
                m_painter.drawText(below, Qt::AlignCenter, text);
            }
            return;
        }
    }
    // Fitting and drawing must use the same flags, or the measured size would not match what is
    // painted. Fitting may go below kMinLabelPixels, down to 5.
    fitFont(m_painter, text, area, Qt::AlignCenter | Qt::TextWordWrap);
    m_painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

void KeyCapPainter::paintMarks(const QRectF& cap, const KeyCapMarks& marks) {
    // The marks' pens and bold font must not leak into the caps painted after this one.
    m_painter.save();
    const double s = m_scale;
    if (marks.remapped) {
        // The radius is added to the inset, so the inset is the gap to the dot's edge: at scale 1
        // the centre lies 9 pixels in from the top and right. Below scale 0.5 the dot stays at
        // 1.5.
        const double radius = std::max(1.5, kDotRadius * s);
        const QPointF centre(cap.right() - kMarkInset * s - radius,
                             cap.top() + kMarkInset * s + radius);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(kRemapDot);
        m_painter.drawEllipse(centre, radius, radius);
    }
    if (!marks.badge.isEmpty()) {
        setPixelSize(m_painter, std::max(kMinBadgePixels, kBadgePixels * s));
        QFont bold = m_painter.font();
        bold.setBold(true);
        m_painter.setFont(bold);
        // A small pill in the top left corner.
        const QFontMetricsF metrics(bold);
        // Applied on both sides, so at scale 1 the pill is 4 pixels wider than its text.
        const double padding = std::max(1.0, 2 * s);
        const QRectF pill(cap.left() + kMarkInset * s * 0.5, cap.top() + kMarkInset * s * 0.5,
                          metrics.horizontalAdvance(marks.badge) + 2 * padding, metrics.height());
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(kBadgeFill);
        m_painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        m_painter.setPen(kBadgeText);
        m_painter.drawText(pill, Qt::AlignCenter, marks.badge);
    }
    m_painter.restore();
}

} // namespace vantrel::ui
