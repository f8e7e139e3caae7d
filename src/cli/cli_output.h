#pragma once

#include <QJsonValue>
#include <QString>
#include <QTextStream>

namespace vantrel::cli {

// Where a command prints its result: plain lines, or one JSON document with --json.
class CliOutput {
public:
    CliOutput(QTextStream& out, bool json) : m_out(out), m_json(json) {}

    bool json() const { return m_json; }
    void line(const QString& text);
    void json(const QJsonValue& value);
    // Prints `value` as JSON with --json, otherwise the given text.
    void result(const QJsonValue& value, const QString& text);

private:
    QTextStream& m_out;
    bool m_json;
};

} // namespace vantrel::cli
