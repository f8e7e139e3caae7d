/*
 * Writes command results to the output stream as text lines or indented JSON, flushing after each
 * so that live output appears at once.
 */
#include "cli/cli_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantrel::cli {

void CliOutput::line(const QString& text) {
    m_out << text << '\n';
    m_out.flush();
}

void CliOutput::json(const QJsonValue& value) {
    // A QJsonDocument holds an array or object at the top, so a bare 5 is printed as [5].
    QJsonDocument doc;
    if (value.isArray())
        doc.setArray(value.toArray());
    else if (value.isObject())
        doc.setObject(value.toObject());
    else
        doc.setArray(QJsonArray{value});
    m_out << doc.toJson(QJsonDocument::Indented);
    m_out.flush();
}

void CliOutput::result(const QJsonValue& value, const QString& text) {
    if (m_json)
        json(value);
    else
        line(text);
}

} // namespace vantrel::cli
