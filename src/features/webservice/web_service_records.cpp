/*
 * Decodes the service's JSON into typed records, tolerating loose answers: numbers may come as
 * text, and missing fields become 0 or empty text. The functions at the end take the unwrapped
 * value and hand arrays to listOf(), which applies one decoder per entry and is used again for the
 * lists nested in groups and firmware packs. An unexpected shape yields an empty or absent result,
 * not an exception.
 */
#include "features/webservice/web_service_records.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace vantrel::webservice {

namespace {

// A number given as a JSON number or as text; 0 for anything else or out of range.
double numberOf(const QJsonValue& value) {
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return 0;
    }
    // Text such as "nan" or "inf" converts successfully, so it has to be caught here.
    return std::isfinite(number) ? number : 0;
}

// The range is tested first because casting a double that doesn't fit an int is undefined.
// Fractions are cut toward zero: "3.7" gives 3.
int intOf(const QJsonValue& value) {
    const double number = numberOf(value);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

// Text given as a JSON string or number; empty for anything else.
QString textOf(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

// A value that is not an array counts as an empty one. Entries that are not objects are skipped,
// so positions in the result need not match those in the JSON.
template <typename Record, typename Decode>
std::vector<Record> listOf(const QJsonValue& value, Decode decode) {
    std::vector<Record> records;
    for (const QJsonValue entry : value.toArray()) {
        if (entry.isObject())
            records.push_back(decode(entry.toObject()));
    }
    return records;
}

// The values are matched to the fields by position, so their order must follow the declaration of
// AxisSwitch; two swapped texts would still compile.
AxisSwitch axisSwitchOf(const QJsonObject& o) {
    return {intOf(o.value(QStringLiteral("axis_id"))),
            textOf(o.value(QStringLiteral("axis_name"))),
            textOf(o.value(QStringLiteral("axis_color"))),
            textOf(o.value(QStringLiteral("brand"))),
            textOf(o.value(QStringLiteral("drive_range"))),
            intOf(o.value(QStringLiteral("axis_range_max"))),
            textOf(o.value(QStringLiteral("doctrine_range_left"))),
            textOf(o.value(QStringLiteral("doctrine_range_right")))};
}

AxisV3Switch axisV3SwitchOf(const QJsonObject& o) {
    AxisV3Switch axis{intOf(o.value(QStringLiteral("axis_id"))),
                      textOf(o.value(QStringLiteral("axis_name"))),
                      textOf(o.value(QStringLiteral("axis_color"))),
                      textOf(o.value(QStringLiteral("drive_range"))),
                      intOf(o.value(QStringLiteral("axis_range_max"))),
                      std::nullopt};
    // Only the first entry is used. at(0) gives an undefined value for a missing or empty array,
    // and the detail then stays unset.
    const QJsonValue first = o.value(QStringLiteral("aixsDetail")).toArray().at(0);
    if (first.isObject()) {
        const QJsonObject d = first.toObject();
        axis.detail = AxisDetail{intOf(d.value(QStringLiteral("axis_id"))),
                                 intOf(d.value(QStringLiteral("axis_range_max"))),
                                 numberOf(d.value(QStringLiteral("axis_coefficient")))};
    }
    return axis;
}

// A group without a usable `list` is kept, with no switches in it.
AxisGroup axisGroupOf(const QJsonObject& o) {
    return {textOf(o.value(QStringLiteral("type"))), textOf(o.value(QStringLiteral("type_name"))),
            textOf(o.value(QStringLiteral("type_name_en"))),
            listOf<AxisV3Switch>(o.value(QStringLiteral("list")), axisV3SwitchOf)};
}

FirmwareRelease firmwareReleaseOf(const QJsonObject& o) {
    return {textOf(o.value(QStringLiteral("firmware_version"))),
            textOf(o.value(QStringLiteral("firmware_time"))),
            textOf(o.value(QStringLiteral("firmware_file")))};
}

} // namespace

// Looks only at the end of the name, in any letter case: "fw.BIN" counts, an empty name does not.
bool FirmwarePack::offersImage() const {
    return firmware.fileName.endsWith(QStringLiteral(".bin"), Qt::CaseInsensitive);
}

// `installed` comes without the "v": "1.02" is compared with "v1.02". This is a test for different
// text, not for a newer version, so an older release differs too.
bool FirmwarePack::differsFrom(const QString& installed) const {
    return firmware.version != QStringLiteral("v") + installed;
}

std::vector<AxisSwitch> axisSwitchesFrom(const QJsonValue& data) {
    return listOf<AxisSwitch>(data, axisSwitchOf);
}

std::vector<AxisGroup> axisGroupsFrom(const QJsonValue& data) {
    return listOf<AxisGroup>(data, axisGroupOf);
}

std::optional<FirmwarePack> firmwarePackFrom(const QJsonValue& data) {
    // Covers the null that unwrapEnvelope() returns when the envelope has no `data`.
    if (!data.isObject())
        return std::nullopt;
    const QJsonObject o = data.toObject();
    // A missing `firmware` reads as an empty object, so the pack is still returned with empty
    // texts and offersImage() is false.
    const QJsonObject current = o.value(QStringLiteral("firmware")).toObject();
    return FirmwarePack{
        textOf(o.value(QStringLiteral("name"))),
        {textOf(current.value(QStringLiteral("firmware_name"))),
         textOf(current.value(QStringLiteral("firmware_version"))),
         textOf(current.value(QStringLiteral("firmware_file")))},
        listOf<FirmwareRelease>(o.value(QStringLiteral("firmwares")), firmwareReleaseOf)};
}

} // namespace vantrel::webservice
