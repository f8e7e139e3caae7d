/*
 * Turns the switch library into the chooser's brand buttons, switch lists and travel texts; only a
 * brand's label is translated, because its key is what switchesOfBrand matches against.
 */
#include "ui/performance/switch_brands.h"

namespace vantrel::ui {

std::vector<SwitchBrand> switchBrands(const SwitchLibrary& library, bool chineseNames) {
    std::vector<SwitchBrand> brands;
    for (const QString& key : library.brands()) {
        QString label = key;
        if (chineseNames && key == QLatin1String("GATERON") &&
            library.version() == SwitchLibraryVersion::V1)
            label = QStringLiteral("佳达隆");
        // A group matches by its English name, or by its type when that is empty; the loop has no
        // break, so the last match replaces any label set before.
        for (const webservice::AxisGroup& group : library.groups())
            if (chineseNames && !group.typeName.isEmpty() &&
                (group.typeNameEn.isEmpty() ? group.type : group.typeNameEn) == key)
                label = group.typeName;
        brands.push_back({key, label});
    }
    return brands;
}

std::vector<const OfferedSwitch*> switchesOfBrand(const SwitchLibrary& library,
                                                  const QString& brand) {
    // These point at the library's entries, so they must not outlive its offered list.
    std::vector<const OfferedSwitch*> switches;
    for (const OfferedSwitch& offered : library.offered())
        if (offered.brand == brand)
            switches.push_back(&offered);
    return switches;
}

QString switchTravelLabel(const OfferedSwitch& offered) {
    return QStringLiteral(" (") + offered.travelText() + QStringLiteral("mm) ");
}

} // namespace vantrel::ui
