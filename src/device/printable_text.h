#pragma once

#include <QString>

#include <string>

namespace vantrel {

// Text the keyboard sent (product name, serial number, build stamp, profile and clip names) as
// the window and plain command-line output show it: control and formatting characters (escape
// sequences, carriage returns, bidirectional overrides) are written as \xNN or \u{NNNN}, so
// what the keyboard sends cannot move the cursor, recolour the terminal or disguise other text.
// JSON output escapes on its own and takes the text as it is.
QString printable(const QString& text);
QString printable(const std::string& utf8);

} // namespace vantrel
