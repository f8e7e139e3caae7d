/*
 * Reads JSON values with type checks, each value carrying the path it was reached by. member,
 * items and members hand out child cursors with a longer path, and the typed reads return the
 * value once its type fits. Whatever does not fit goes to refuse, which throws a BadFile error
 * made of the path and a reason, often with the text from found.
 */
#include "features/config_transfer/json_cursor.h"

#include "protocol/error.h"

#include <QJsonDocument>

#include <cmath>

namespace vantrel::config {

namespace {
// Longest value text quoted in an error before it is cut off with an ellipsis.
constexpr int kShownValueLength = 40;
}

QString JsonCursor::found() const {
    if (m_value.isUndefined())
        return QStringLiteral("it is missing");
    QString shown;
    // Containers are named rather than printed. A scalar is wrapped in a one-item array, since
    // QJsonDocument takes only an array or object at the top, and the brackets are cut off again:
    // [12] becomes 12.
    if (m_value.isObject())
        shown = QStringLiteral("an object");
    else if (m_value.isArray())
        shown = QStringLiteral("a list");
    else
        shown = QString::fromUtf8(
            QJsonDocument(QJsonArray{m_value}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    if (shown.size() > kShownValueLength)
        shown = shown.left(kShownValueLength) + QStringLiteral("…");
    return QStringLiteral("found ") + shown;
}

void JsonCursor::refuse(const QString& why) const {
    throw Error(ErrorKind::BadFile, (m_path + QStringLiteral(": ") + why).toStdString());
}

JsonCursor JsonCursor::member(const QString& name) const {
    if (!m_value.isObject())
        refuse(QStringLiteral("expected an object, ") + found());
    // The root has an empty path, so its members get no leading dot: "system", then "system.pid".
    const QString path = m_path.isEmpty() ? name : m_path + QLatin1Char('.') + name;
    // An absent name is no error here; the typed read that follows reports it as missing.
    return JsonCursor(m_value.toObject().value(name), path);
}

// Unlike member, gives false on a non-object instead of throwing. A member holding null counts as
// present.
bool JsonCursor::has(const QString& name) const {
    return m_value.isObject() && m_value.toObject().contains(name);
}

std::vector<JsonCursor> JsonCursor::items() const {
    if (!m_value.isArray())
        refuse(QStringLiteral("expected a list, ") + found());
    std::vector<JsonCursor> list;
    const QJsonArray array = m_value.toArray();
    list.reserve(std::size_t(array.size()));
    // Indices count from 0, so the third item of "keyboards" is "keyboards[2]".
    for (qsizetype i = 0; i < array.size(); ++i)
        list.emplace_back(array.at(i), m_path + QStringLiteral("[%1]").arg(i));
    return list;
}

std::vector<std::pair<QString, JsonCursor>> JsonCursor::members() const {
    if (!m_value.isObject())
        refuse(QStringLiteral("expected an object, ") + found());
    std::vector<std::pair<QString, JsonCursor>> list;
    const QJsonObject object = m_value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        list.emplace_back(it.key(), member(it.key()));
    return list;
}

int JsonCursor::integer(int low, int high) const {
    const double value = m_value.toDouble();
    if (!m_value.isDouble() || !std::isfinite(value) || value != std::floor(value))
        refuse(QStringLiteral("expected a whole number, ") + found());
    // Testing the range while the value is still a double keeps the conversion to int from
    // overflowing.
    if (value < low || value > high)
        refuse(QStringLiteral("%1 is outside %2 to %3").arg(value).arg(low).arg(high));
    return int(value);
}

double JsonCursor::number() const {
    if (!m_value.isDouble() || !std::isfinite(m_value.toDouble()))
        refuse(QStringLiteral("expected a number, ") + found());
    return m_value.toDouble();
}

QString JsonCursor::text() const {
    if (!m_value.isString())
        refuse(QStringLiteral("expected a text, ") + found());
    return m_value.toString();
}

bool JsonCursor::boolean() const {
    if (!m_value.isBool())
        refuse(QStringLiteral("expected true or false, ") + found());
    return m_value.toBool();
}

bool JsonCursor::flag() const {
    if (m_value.isBool())
        return m_value.toBool();
    // Numbers other than 0 and 1 fall through to the refusal.
    if (m_value.isDouble() && (m_value.toDouble() == 0 || m_value.toDouble() == 1))
        return m_value.toDouble() == 1;
    refuse(QStringLiteral("expected true or false, ") + found());
}

} // namespace vantrel::config
