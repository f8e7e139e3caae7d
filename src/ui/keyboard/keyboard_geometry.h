#pragma once

// Where every key cap of the keyboard drawing sits, in key units, from the layout style the
// keyboard reports. Free of widgets so that it can be checked on its own.

#include "features/device/key_map.h"

#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <vector>

namespace vantrel::ui {

inline constexpr double kKeyUnitPixels = 54.0;  // design pixels per key unit
inline constexpr double kKeyGridSpacing = 0.05; // key units added per grid step
inline constexpr int kInvertedEnterRatio = 11;  // the inverted-L enter key
inline constexpr int kKnobRatio = 12;

// One drawn key cap.
struct KeyCell {
    int row = 0; // grid position
    int col = 0;
    int ratio = 0;
    QString type;  // "key", "knob" or "screen"
    QRectF rect;   // the main rectangle (for the enter key its 1.5 × 1 part)
    QRectF second; // the enter key's 1.25 × 2 part; empty otherwise

    bool isKnob() const { return ratio == kKnobRatio; }
    bool isInvertedEnter() const { return ratio == kInvertedEnterRatio; }
    // The cap's outline: one rectangle, or the union of the enter key's two.
    QPolygonF outline() const;
    // Whether a point in key units lies on the cap.
    bool contains(const QPointF& point) const;
};

struct KeyboardGeometry {
    std::vector<KeyCell> cells; // drawn cells only, in grid order
    QSizeF extent;              // largest right and bottom edge over the cells, in key units

    const KeyCell* cellAt(const QPointF& point) const;
    const KeyCell* cell(int row, int col) const;
};

// The width × height of a size code in key units (0 × 1 for no key).
QSizeF keyShapeSize(int ratio);

// Builds the drawing: a row left without any key shifts every row after it one unit up, once.
KeyboardGeometry keyboardGeometry(const KeyLayoutStyle& style);

} // namespace vantrel::ui
