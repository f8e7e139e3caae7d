/*
 * Rewrites text for display, code point by code point, replacing control, format, line or
 * paragraph separator and surrogate characters with visible escapes.
 */
#include "device/printable_text.h"

#include <QList>

namespace vantrel {

namespace {

bool needsEscape(uint code) {
    const auto category = QChar::category(code);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
           category == QChar::Other_Surrogate;
}

QString escaped(uint code) {
    if (code < 0x100)
        return QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u{%1}").arg(code, 4, 16, QLatin1Char('0'));
}

} // namespace

QString printable(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs, so characters beyond the 16-bit range are
    // classified whole.
    for (const uint code : text.toUcs4()) {
        if (needsEscape(code))
            shown += escaped(code);
        else
            shown += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    }
    return shown;
}

QString printable(const std::string& utf8) {
    return printable(QString::fromStdString(utf8));
}

} // namespace vantrel
