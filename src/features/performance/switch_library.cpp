/*
 * Builds the list of switches offered for a keyboard and finds the one a key's record names. setV1
 * and setV2 each replace the whole list and set the version; switchOf then goes by that version to
 * match a key by list position or by id. The lookups return pointers into the list, so a result
 * must not be kept across the next setV1, setV2 or clear.
 */
#include "features/performance/switch_library.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vantrel {

namespace {

QString colorOrWhite(const QString& color) {
    return color.isEmpty() ? QStringLiteral("#fff") : color;
}

QString groupName(const webservice::AxisGroup& group) {
    return group.typeNameEn.isEmpty() ? group.type : group.typeNameEn;
}

} // namespace

QString OfferedSwitch::travelText() const {
    // The text is returned as the service gave it, without parsing. With no text, an axisRangeMax
    // of 3400 shows as "3.4"; with neither, the result is empty.
    if (!driveRange.isEmpty() || axisRangeMax == 0)
        return driveRange;
    return QString::number(axisRangeMax / 1000.0);
}

double OfferedSwitch::driveRangeMm() const {
    bool ok = false;
    const double mm = driveRange.trimmed().toDouble(&ok);
    return ok && std::isfinite(mm) && mm > 0 ? mm : 0;
}

int OfferedSwitch::fullTravelUm() const {
    if (axisRangeMax > 0)
        return axisRangeMax;
    // The cap is applied before scaling, so the result stays within 65535, the largest unsigned
    // 16-bit value: "3.4" gives 3400 and "100" gives 65535.
    return int(std::lround(std::min(driveRangeMm(), 65.535) * 1000));
}

const OfferedSwitch* SwitchLibrary::switchOf(const TravelRecord& key) const {
    if (m_version == SwitchLibraryVersion::V1)
        return atIndex(key.axis);
    const auto found = std::find_if(m_offered.begin(), m_offered.end(), [&](const auto& sw) {
        // The id compared is the one inside `detail`, so a switch offered without detail matches
        // no key here.
        return sw.detail && sw.detail->axisId == key.axisV2Id;
    });
    return found == m_offered.end() ? nullptr : &*found;
}

const OfferedSwitch* SwitchLibrary::atIndex(int axisIndex) const {
    // Searches by axisIndex instead of subscripting, because version 1 leaves gaps: for keyboard
    // ids 5, 9, 7 with 9 unknown, the list holds places 0 and 2, and place 2 is its second
    // element.
    const auto found = std::find_if(m_offered.begin(), m_offered.end(),
                                    [&](const auto& sw) { return sw.axisIndex == axisIndex; });
    return found == m_offered.end() ? nullptr : &*found;
}

QStringList SwitchLibrary::brands() const {
    if (m_version == SwitchLibraryVersion::V1)
        return {QStringLiteral("GATERON"), QStringLiteral("TTC"), QStringLiteral("other")};
    QStringList names;
    for (const auto& group : m_groups)
        names << groupName(group);
    if (names.isEmpty())
        names << QStringLiteral("other");
    return names;
}

void SwitchLibrary::setV1(const std::vector<int>& keyboardIds,
                          const std::vector<webservice::AxisSwitch>& all) {
    m_version = SwitchLibraryVersion::V1;
    m_groups.clear();
    m_offered.clear();
    for (std::size_t index = 0; index < keyboardIds.size(); ++index) {
        const auto known = std::find_if(all.begin(), all.end(), [&](const auto& sw) {
            return sw.axisId == keyboardIds[index];
        });
        if (known == all.end())
            continue;
        OfferedSwitch offered;
        // The place counts skipped ids too, since keys refer to the keyboard's own numbering. An
        // id listed twice gets an entry for each place.
        offered.axisIndex = int(index);
        offered.axisId = known->axisId;
        offered.name = known->name;
        offered.color = colorOrWhite(known->color);
        offered.brand = known->brand;
        offered.driveRange = known->driveRange;
        offered.axisRangeMax = known->axisRangeMax;
        m_offered.push_back(std::move(offered));
    }
}

void SwitchLibrary::setV2(const std::vector<webservice::AxisGroup>& groups) {
    m_version = SwitchLibraryVersion::V2;
    m_groups = groups;
    m_offered.clear();
    std::set<int> seen;
    for (const auto& group : m_groups)
        for (const auto& sw : group.switches) {
            // A switch found in several groups keeps the brand of the first one. m_groups still
            // lists it under each.
            if (!seen.insert(sw.axisId).second)
                continue;
            OfferedSwitch offered;
            offered.axisIndex = int(m_offered.size());
            offered.axisId = sw.axisId;
            offered.name = sw.name;
            offered.color = colorOrWhite(sw.color);
            offered.brand = groupName(group);
            offered.driveRange = sw.driveRange;
            offered.axisRangeMax = sw.axisRangeMax;
            offered.detail = sw.detail;
            m_offered.push_back(std::move(offered));
        }
}

void SwitchLibrary::clear() {
    m_offered.clear();
    m_groups.clear();
}

void SwitchLibrary::setVersion(SwitchLibraryVersion version) {
    m_version = version;
}

} // namespace vantrel
