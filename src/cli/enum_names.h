#pragma once

// Protocol enumeration members as the words vantrelctl takes and lists.

#include "protocol/enum_table.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vantrel::cli {

inline QString memberName(NamedEnum auto member) {
    const auto name = nameOf(member);
    return QString::fromLatin1(name.data(), int(name.size()));
}

template <NamedEnum E> QStringList memberNames() {
    QStringList names;
    for (const auto& member : enumMembers<E>())
        names << memberName(member.value);
    return names;
}

// The name of the member with value `value`, or the number when there is none.
template <NamedEnum E> QString nameOrNumber(int value) {
    const auto member = fromValue<E>(value);
    return member ? memberName(*member) : QString::number(value);
}

// The member whose name is `text` in any case.
template <NamedEnum E> std::optional<E> memberNamed(const QString& text) {
    for (const auto& member : enumMembers<E>())
        if (memberName(member.value).compare(text, Qt::CaseInsensitive) == 0)
            return member.value;
    return std::nullopt;
}

} // namespace vantrel::cli
