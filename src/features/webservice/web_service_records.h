#pragma once

// The records the program reads from the vendor web service's answers. Decoding never fails on
// odd input: a field of the wrong type reads as empty or 0, an entry that is not an object is
// skipped.

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel::webservice {

// A switch of the first-generation catalogue (all switches the service knows).
struct AxisSwitch {
    int axisId = 0;
    QString name;
    QString color;        // text colour; empty when the service gives none
    QString brand;        // the group it is listed under
    QString driveRange;   // full travel in mm, as text
    int axisRangeMax = 0; // full travel in micrometres
    QString doctrineRangeLeft;
    QString doctrineRangeRight;
    bool operator==(const AxisSwitch&) const = default;
};

// The part of a third-generation switch that is written into a key's travel record.
struct AxisDetail {
    int axisId = 0;
    int axisRangeMax = 0;
    double axisCoefficient = 0;
    bool operator==(const AxisDetail&) const = default;
};

struct AxisV3Switch {
    int axisId = 0;
    QString name;
    QString color;
    QString driveRange;
    int axisRangeMax = 0;
    std::optional<AxisDetail> detail; // the first entry of `aixsDetail`
    bool operator==(const AxisV3Switch&) const = default;
};

// A third-generation switch group offered for one keyboard.
struct AxisGroup {
    QString type;
    QString typeName;   // Chinese
    QString typeNameEn; // English
    std::vector<AxisV3Switch> switches;
    bool operator==(const AxisGroup&) const = default;
};

struct FirmwareFile {
    QString fileName; // must end in ".bin" (any case) to be offered
    QString version;  // "v" and the four-part version
    QString file;     // address of the image on the service
    bool operator==(const FirmwareFile&) const = default;
};

struct FirmwareRelease {
    QString version;
    QString time; // release date text
    QString file;
    bool operator==(const FirmwareRelease&) const = default;
};

struct FirmwarePack {
    QString name;
    FirmwareFile firmware;
    std::vector<FirmwareRelease> firmwares; // every firmware offered, empty when absent

    // Whether the current firmware is an image the program can write: its file name ends in
    // ".bin", in any case.
    bool offersImage() const;
    // Whether the current firmware is another version than `installed` ("1.0.9.0"): any text
    // other than "v" and the installed version counts, an older one too.
    bool differsFrom(const QString& installed) const;
    bool operator==(const FirmwarePack&) const = default;
};

std::vector<AxisSwitch> axisSwitchesFrom(const QJsonValue& data);
std::vector<AxisGroup> axisGroupsFrom(const QJsonValue& data);
// Nothing when the service answered null (or anything but an object).
std::optional<FirmwarePack> firmwarePackFrom(const QJsonValue& data);

} // namespace vantrel::webservice
