#pragma once

// Protocol enumeration members as the words vantrelctl takes and lists.

#include "protocol/enum_table.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>

namespace vantrel::cli {

template <std::size_t N> QStringList memberNames(const EnumTable<N>& table) {
    QStringList names;
    for (const auto& [key, value] : table.members)
        names << QString::fromLatin1(key.data(), int(key.size()));
    return names;
}

// A member name of `table` typed in any case.
template <std::size_t N>
std::optional<std::string> memberNamed(const EnumTable<N>& table, const QString& text) {
    for (const QString& name : memberNames(table))
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return name.toStdString();
    return std::nullopt;
}

} // namespace vantrel::cli
