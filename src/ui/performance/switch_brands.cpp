#include "ui/performance/switch_brands.h"

namespace vantrel::ui {

namespace {
const QString kOther = QStringLiteral("other");
} // namespace

std::vector<SwitchBrand> switchBrands(const SwitchLibrary& library, bool chineseNames) {
    if (library.version() == SwitchLibraryVersion::V1)
        return {{QStringLiteral("GATERON"),
                 chineseNames ? QStringLiteral("佳达隆") : QStringLiteral("GATERON")},
                {QStringLiteral("TTC"), QStringLiteral("TTC")},
                {kOther, kOther}};
    std::vector<SwitchBrand> brands;
    for (const webservice::AxisGroup& group : library.groups()) {
        const QString key = group.typeNameEn.isEmpty() ? group.type : group.typeNameEn;
        QString label =
            chineseNames && !group.typeName.isEmpty() ? group.typeName : group.typeNameEn;
        if (label.isEmpty())
            label = key;
        brands.push_back({key, label});
    }
    if (brands.empty())
        brands.push_back({kOther, kOther});
    return brands;
}

std::vector<const OfferedSwitch*> switchesOfBrand(const SwitchLibrary& library,
                                                  const QString& brand) {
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
