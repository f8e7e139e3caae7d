#pragma once

// Profile slots by name: "Config1" to "Config4" are slots 0 to 3.

#include <QString>

namespace vantrel {

inline QString profileSlotName(int slotIndex) {
    return QStringLiteral("Config%1").arg(slotIndex + 1);
}

// The slot of a name, -1 for none ("" or anything but "Config" and a digit 1-9).
inline int slotIndexOf(const QString& name) {
    if (name.size() != 7 || !name.startsWith(QLatin1String("Config")) || !name.back().isDigit())
        return -1;
    const int number = name.back().digitValue();
    return number >= 1 ? number - 1 : -1;
}

} // namespace vantrel
