#pragma once

// The small line pictures of the macro recorder: direction chevrons, the clock of a delay, the
// card's insert, edit and delete buttons, the information mark and the recording dot.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace vantrel::ui {

enum class MacroGlyph { ChevronsUp, ChevronsDown, Clock, Insert, Edit, Delete, Info };

QPixmap macroGlyph(MacroGlyph glyph, int size, const QColor& colour, qreal pixelRatio = 1.0);
QIcon macroGlyphIcon(MacroGlyph glyph, int size, const QColor& colour);

} // namespace vantrel::ui
