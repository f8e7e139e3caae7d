#pragma once

// A JSON value with the path it was found at ("keyboards[2][5].performance.mode"), and typed
// reads that throw vantrel::Error (BadFile) naming the path and the value found.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace vantrel::config {

class JsonCursor {
public:
    JsonCursor(QJsonValue value, QString path)
        : m_value(std::move(value)), m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    const QJsonValue& value() const { return m_value; }
    bool isNull() const { return m_value.isNull() || m_value.isUndefined(); }

    // A member of this object (undefined when absent); throws unless this is an object.
    JsonCursor member(const QString& name) const;
    bool has(const QString& name) const;
    // The items of this list; throws unless this is a list.
    std::vector<JsonCursor> items() const;
    // The members of this object in name order; throws unless this is an object.
    std::vector<std::pair<QString, JsonCursor>> members() const;

    // A whole number in [low, high].
    int integer(int low, int high) const;
    // A finite number.
    double number() const;
    QString text() const;
    bool boolean() const;
    // true / false, or the numbers 1 / 0 (files written by other tools).
    bool flag() const;

    [[noreturn]] void refuse(const QString& why) const;

private:
    QString found() const;

    QJsonValue m_value;
    QString m_path;
};

} // namespace vantrel::config
