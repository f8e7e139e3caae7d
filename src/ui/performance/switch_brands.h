#pragma once

// The brands of the switch chooser and the switches offered under each, from
// the switch library: the three fixed brands of a first-generation library, or
// the groups of a second-generation one.

#include "features/performance/switch_library.h"

#include <QString>

#include <vector>

namespace vantrel::ui {

struct SwitchBrand {
    QString key;   // what the offered switches name as their brand
    QString label; // what the brand button shows
    bool operator==(const SwitchBrand&) const = default;
};

// `chineseNames`: the interface speaks Chinese, so groups show their Chinese
// names.
std::vector<SwitchBrand> switchBrands(const SwitchLibrary& library, bool chineseNames);
// The offered switches of one brand, in the library's order.
std::vector<const OfferedSwitch*> switchesOfBrand(const SwitchLibrary& library,
                                                  const QString& brand);
// " (3.4mm) ": the travel as the chooser shows it beside the name.
QString switchTravelLabel(const OfferedSwitch& offered);

} // namespace vantrel::ui
