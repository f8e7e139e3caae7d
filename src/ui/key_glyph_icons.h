#pragma once

// Pictures for the glyph names of the key code catalogue. The pictures are Tabler outline icons
// compiled in under ":/icons/keys/"; they are drawn light so that they read on the dark key caps.

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace vantrel::ui {

// The resource path of the picture for a glyph name (":/icons/keys/….svg"); empty for a name
// the catalogue never hands out.
QString keyGlyphIconPath(const QString& glyph);

// The picture's SVG text recoloured for the dark theme; empty for an unknown glyph.
QByteArray keyGlyphSvg(const QString& glyph);

// The picture as an icon that renders sharp at any size; a null icon for an unknown glyph.
QIcon keyGlyphIcon(const QString& glyph);

// Whether the glyph only has the generic gamepad picture (bumpers, triggers, numbered buttons
// above 9, axes), so that a key cap should show its label next to it to tell buttons apart.
bool keyGlyphNeedsLabel(const QString& glyph);

} // namespace vantrel::ui
