#pragma once

// The switch library ("axis list"): the switches offered for this keyboard, found through the
// vendor web service, and which of them a key has.
//
// Version 1: the keyboard lists the ids of its own library; a key names its switch by position
// in that list (`axis`). Version 2: the keyboard lists none; the service offers groups for the
// keyboard and a key names its switch by the service's id (`axisV2Id`).

#include "features/webservice/web_service_records.h"
#include "protocol/performance_records.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel {

enum class SwitchLibraryVersion { V1, V2 };

// One switch offered for this keyboard.
struct OfferedSwitch {
    int axisIndex =
        0; // place in the offered list (version 1: place of the id in the keyboard's list)
    int axisId = 0;
    QString name;
    QString color = QStringLiteral("#fff"); // text colour; "#fff" when the service gave none
    QString brand;        // version 1: the service's brand; version 2: the group's English name
    QString driveRange;   // full travel in mm as text, may be empty
    int axisRangeMax = 0; // full travel in micrometres, 0 when absent
    std::optional<webservice::AxisDetail> detail; // version 2: what is written into a key

    // The travel shown next to the name: the drive range, or the full travel in mm.
    QString travelText() const;
    // The drive range as a number of millimetres, 0 when empty or not a number.
    double driveRangeMm() const;
    // Full travel in micrometres: axisRangeMax, else the drive range × 1000, 0 when neither.
    int fullTravelUm() const;

    bool operator==(const OfferedSwitch&) const = default;
};

class SwitchLibrary {
public:
    SwitchLibraryVersion version() const { return m_version; }
    const std::vector<OfferedSwitch>& offered() const { return m_offered; }
    // Version 2's groups as the service gave them (empty for version 1).
    const std::vector<webservice::AxisGroup>& groups() const { return m_groups; }
    bool empty() const { return m_offered.empty(); }

    // The switch a key has; null when none of the offered switches matches.
    const OfferedSwitch* switchOf(const TravelRecord& key) const;
    // The offered switch at a place in the list; null when there is none.
    const OfferedSwitch* atIndex(int axisIndex) const;

    // The brands the chooser shows: version 1 "GATERON", "TTC", "other"; version 2 the groups'
    // English names (their type when empty), or one "other" when there are no groups.
    QStringList brands() const;

    // Version 1: for each id of the keyboard's list, in its order, the service's switch with that
    // id (ids the service does not know are skipped), with axisIndex the id's place in the list.
    void setV1(const std::vector<int>& keyboardIds, const std::vector<webservice::AxisSwitch>& all);
    // Version 2: every switch of every group in order, each id once, axisIndex counting from 0.
    void setV2(const std::vector<webservice::AxisGroup>& groups);
    // Nothing offered; the version stays.
    void clear();
    // Only the version is known so far (the keyboard's answer), nothing offered yet.
    void setVersion(SwitchLibraryVersion version);

private:
    SwitchLibraryVersion m_version = SwitchLibraryVersion::V1;
    std::vector<OfferedSwitch> m_offered;
    std::vector<webservice::AxisGroup> m_groups;
};

} // namespace vantrel
