#pragma once

// The program's dark theme: one style sheet whose design sizes follow the root text size, and
// the icons compiled into the executable.

#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

namespace vantrel::ui {

// The accent colour shared by the style sheet and painted widgets.
inline constexpr auto kAccentColour = "#7c5cff";

// The style sheet with every "Nspx" design size scaled by rootFontSize ÷ 16.
QString themeStyleSheet(double rootFontSize);
// Applies the theme to a top-level widget (again whenever the root text size changes).
void applyTheme(QWidget& window, double rootFontSize);
// An icon of resources/icons by name ("keyboard", "refresh").
QIcon themeIcon(const QString& name);
// The resource path of an icon or picture (":/icons/keyboard.svg", ":/art/keyboard.svg").
QString iconPath(const QString& name);
// A picture of the resources drawn at `size` logical pixels for a screen of that pixel ratio.
QPixmap renderSvg(const QString& path, QSize size, qreal pixelRatio);
inline constexpr auto kProductPicture = ":/art/keyboard.svg";

} // namespace vantrel::ui
