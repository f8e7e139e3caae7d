#pragma once

// Paints key caps of the keyboard drawing: outline, face (label or glyph) and the small marks a
// page adds (changed-from-default dot, advanced key badge).

#include "features/keys/key_presentation.h"
#include "ui/keyboard/keyboard_geometry.h"
#include "ui/keyboard/performance_caps.h"

#include <QColor>
#include <QPointF>
#include <optional>

class QPainter;

namespace vantrel::ui {

// The marks on one key cap.
struct KeyCapMarks {
    bool remapped = false; // differs from its factory default
    QString badge;         // the kind of advanced key bound there
    bool operator==(const KeyCapMarks&) const = default;
};

// How one cap is drawn.
struct KeyCapLook {
    std::optional<int> code; // the code it holds, none while unknown
    bool accent = false;     // selected or under a drag
    bool hovered = false;    // under the pointer
    KeyCapMarks marks;
    // What the page adds: small texts in the corners, a fill bar.
    CapDecoration decoration;
    // The cap's own colours (the lighting page shows each key's light); none: the theme's.
    std::optional<QColor> face;
    std::optional<QColor> label;
};

// A rectangle in key units as painted pixels: `origin` is where key unit (0, 0) lies, `scale`
// the painted pixels per design pixel.
QRectF unitsToPixels(const QRectF& units, QPointF origin, double scale);
// The cap's extent in painted pixels (both rectangles of the enter key).
QRectF keyCapBounds(const KeyCell& cell, QPointF origin, double scale);

class KeyCapPainter {
public:
    // `origin`: where key unit (0, 0) lies; `scale`: painted pixels per design pixel.
    KeyCapPainter(QPainter& painter, QPointF origin, double scale);

    void paint(const KeyCell& cell, const KeyCapLook& look);

private:
    QRectF toPixels(const QRectF& units) const;
    void paintOutline(const KeyCell& cell, const KeyCapLook& look);
    void paintFace(const KeyCell& cell, std::optional<int> code, const QRectF& area,
                   const QColor& label);
    void paintMarks(const QRectF& cap, const KeyCapMarks& marks);
    void paintFill(const KeyCell& cell, double fill);
    void paintTexts(const QRectF& cap, const std::vector<CapText>& texts);

    QPainter& m_painter;
    QPointF m_origin;
    double m_scale;
};

} // namespace vantrel::ui
