#pragma once

// Text the keyboard sent (its product name, its serial) as the window shows it: control and
// direction-override characters made visible, and a long text shortened in the middle to the
// room it has, with the whole text in the tooltip.

#include <QString>

class QLabel;

namespace vantrel::ui {

// Shows `text` in `label` within `maxWidth` pixels, with `prefix` ("sn: ") before it.
void showKeyboardText(QLabel& label, const QString& text, int maxWidth,
                      const QString& prefix = {});
// `text` made visible and shortened to `maxChars` characters (for list items).
QString shortKeyboardText(const QString& text, int maxChars);

} // namespace vantrel::ui
