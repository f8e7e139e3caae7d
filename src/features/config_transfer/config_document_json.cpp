// The configuration document as JSON text members.

#include "features/config_transfer/config_document.h"

#include <QJsonArray>

namespace vantrel::config {

namespace {

// Indexed like the outer level of CustomKeys. The reader keeps the same names in customKeys(), so
// a change here has to be made there too.
constexpr std::array<const char*, kKeySystemCount> kSystemTables = {"win", "mac"};

// These names are part of the file format: enumMember in the reader looks them up again with
// fromName, so renaming an enum member makes older files unreadable. The view's length is passed
// along because a string_view need not end in a zero.
template <class E> QString nameText(E member) {
    const std::string_view name = nameOf(member);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QJsonObject colourJson(const LedColor& colour) {
    return {{"R", colour.R}, {"G", colour.G}, {"B", colour.B}, {"isCustom", colour.isCustom}};
}

// The seven stroke values and `mode` are required on reading, while the axis values may be
// missing. `calibrate` is written as it stands, but the reader sets it to 0 whatever the file
// says.
QJsonObject travelJson(const TravelRecord& t) {
    return {{"mode", t.mode},
            {"normalPress", t.normalPress},
            {"normalRelease", t.normalRelease},
            {"rtFirstTouch", t.rtFirstTouch},
            {"rtPress", t.rtPress},
            {"rtRelease", t.rtRelease},
            {"pressDeadStroke", t.pressDeadStroke},
            {"releaseDeadStroke", t.releaseDeadStroke},
            {"axis", t.axis},
            {"calibrate", t.calibrate},
            {"axisV2Id", t.axisV2Id},
            {"axisCoefficient", t.axisCoefficient},
            {"axisRangeMax", t.axisRangeMax}};
}

template <class Array> QJsonArray numbers(const Array& values) {
    QJsonArray list;
    for (const auto value : values)
        list.append(value);
    return list;
}

QJsonObject pairJson(int row2, int col2, const std::array<int, 2>& kcs, int delay) {
    return {{"row2", row2}, {"col2", col2}, {"kcs", numbers(kcs)}, {"delay", delay}};
}

// The members one advanced key entry adds to `keyValue`, `type` and `mode`.
struct EntryBody {
    // Refers to the caller's object, so the visitor has to be used while that object lives.
    QJsonObject& entry;
    // An entry without data keeps just the three members advancedJson gave it.
    void operator()(std::monostate) const {}
    void operator()(const HigherKeyDks& d) const {
        entry["dks"] = numbers(d.kcs);
        entry["trps"] = numbers(d.trps);
        entry["db"] = d.dbs[0];
        entry["db2"] = d.dbs[1];
    }
    // Shares the member name `dks` with the overload above but holds three codes, not four; the
    // reader checks the count by type.
    void operator()(const HigherKeyMpt& d) const {
        entry["dks"] = numbers(d.kcs);
        entry["dbs"] = numbers(d.dbs);
    }
    void operator()(const HigherKeyMt& d) const {
        entry["mt"] = QJsonObject{{"delay", d.time}, {"dksAll", numbers(d.kcs)}};
    }
    void operator()(const HigherKeyTgl& d) const {
        entry["tgl"] = QJsonObject{{"kc", d.kcs}, {"delay", d.time}};
    }
    void operator()(const HigherKeyEnd& d) const {
        entry["end"] = QJsonObject{{"dks", numbers(d.kcs)}, {"delay", d.delay}};
    }
    // The mode goes both into the pair and next to it. The reader takes the outer one first and
    // falls back to the inner one.
    void operator()(const HigherKeySocd& d) const {
        QJsonObject socd = pairJson(d.row2, d.col2, d.kcs, d.delay);
        socd["socdMode"] = d.socdMode;
        entry["socdMode"] = d.socdMode;
        entry["socd"] = socd;
    }
    void operator()(const HigherKeyRs& d) const {
        entry["rs"] = pairJson(d.row2, d.col2, d.kcs, d.delay);
    }
};

// The index is the advanced key type, and the upper-case form of the name becomes the entry's
// `type`: 6 gives "socd" and "SOCD". The reader has a table in the same order, and both must stay
// in step with its entryData switch.
constexpr std::array<const char*, kHigherKeyTypeCount> kEntryNames = {"none", "dks", "mpt",  "mt",
                                                                      "tgl",  "end", "socd", "rs"};

QJsonObject advancedJson(const AdvancedKeys& keys) {
    QJsonObject json{{"value", 0}, {"macro", QJsonValue::Null}};
    // No advanced key is written as an empty string, not as 0; the reader takes an empty string, 0
    // and null alike.
    json["advancedType"] = keys.advancedType > 0 ? QJsonValue(keys.advancedType) : QJsonValue("");
    for (int type = 1; type < kHigherKeyTypeCount; ++type) {
        const AdvancedKeyEntry* entry = keys.entry(type);
        const QString name = QString::fromLatin1(kEntryNames[std::size_t(type)]);
        // A type without an entry is written as null, except `rs`, whose member is left out
        // altogether.
        if (!entry) {
            if (name != QLatin1String("rs"))
                json[name] = QJsonValue::Null;
            continue;
        }
        QJsonObject body{{"keyValue", entry->keyValue},
                         {"type", name.toUpper()},
                         {"mode", entry->record.mode()}};
        // The variant's alternative selects the overload. This has to come before the assignment
        // to `json`, which copies `body`; members added afterwards would be lost.
        std::visit(EntryBody{body}, entry->record.data);
        json[name] = body;
    }
    return json;
}

QJsonObject customKeysJson(const CustomKeys& tables) {
    QJsonObject json;
    for (std::size_t system = 0; system < tables.size(); ++system) {
        QJsonObject layers;
        for (std::size_t layer = 0; layer < tables[system].size(); ++layer) {
            const CustomKeyEntry& e = tables[system][layer];
            // Layers are named by their index from 0, so the first is "fn0"; the reader builds the
            // same names.
            layers[QStringLiteral("fn%1").arg(layer)] =
                QJsonObject{{"keyValue", e.keyValue},
                            {"bindKeyValue", e.bindKeyValue},
                            {"defaultKeycode", e.defaultKeycode}};
        }
        json[QString::fromLatin1(kSystemTables[system])] = layers;
    }
    return json;
}

// Rows keep their own lengths, and an empty grid becomes an empty list, which reads back as a grid
// without rows and not as an absent one.
QJsonArray gridJson(const LedGrid& grid) {
    QJsonArray rows;
    for (const auto& row : grid) {
        QJsonArray cells;
        for (const LedColor& colour : row)
            cells.append(colourJson(colour));
        rows.append(cells);
    }
    return rows;
}

// The `area` here is informative: on reading, the area comes from the member name under `v2light`.
QJsonObject baseJson(const LightingBase& base) {
    return {
        {"area", base.area ? QJsonValue(nameText(*base.area)) : QJsonValue::Null},
        {"open", nameText(base.open)},
        {"mode", base.mode},
        {"luminance", base.luminance},
        {"speed", base.speed},
        // A direction the keyboard did not name is written as Forward, so it is exported so.
        {"direction", nameText(base.direction.value_or(enums::LightingDirection::Forward))},
        {"selectStaticColor", base.selectStaticColor}};
}

// The name is made from the id, so macroId 3 gives "Macro3", and is not read back. `actNum` is
// taken from the header, not counted from the actions.
QJsonObject macroJson(const MacroSlot& slot) {
    QJsonArray actions;
    for (const MacroAction& a : slot.actions)
        actions.append(
            QJsonObject{{"status", a.status}, {"delay", a.delay}, {"keyCode", a.keyCode}});
    const MacroModeRecord& h = slot.header;
    return {{"name", QStringLiteral("Macro%1").arg(h.macroId)},
            {"macroId", h.macroId},
            {"valid", h.valid},
            {"actNum", h.actNum},
            {"repNum", h.repNum},
            {"mode", h.mode},
            {"data", actions}};
}

// The two members written as a constant 0 have no field in ConfigSystem, and the reader does not
// look at them.
QJsonObject systemJson(const ConfigSystem& s) {
    return {{"isAxisStatus", s.isAxisStatus},
            {"rateOfReturn", 0},
            {"topDeadBandSwitch", 0},
            {"pid", s.pid},
            {"vid", s.vid},
            {"keyboardName", s.keyboardName},
            {"usage", s.usage},
            {"usagePage", s.usagePage},
            {"currentKeyboardSystem", s.currentKeyboardSystem}};
}

QJsonObject versionJson(const ProtocolVersion& v) {
    return {{"mainVersion", v.mainVersion},
            {"subVersion", v.subVersion},
            {"hardwareVersion", v.hardwareVersion},
            {"softwareVersion", v.softwareVersion}};
}

} // namespace

std::vector<std::vector<DocumentKey>> documentKeys(const KeyboardLayout& layout) {
    std::vector<std::vector<DocumentKey>> rows;
    for (const auto& row : layout) {
        std::vector<DocumentKey> cells;
        for (const KeyRecord& key : row)
            cells.push_back({key, true});
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Null for `performance` is how a cell without travel is told apart; keyCell in the reader turns
// it back into hasPerformance = false.
QJsonObject keyCellJson(const DocumentKey& cell) {
    const KeyRecord& key = cell.key;
    return {{"row", key.row},
            {"col", key.col},
            {"keyValue", key.keyValue},
            {"customLight", colourJson(key.customLight)},
            {"performance", cell.hasPerformance ? QJsonValue(travelJson(key.performance))
                                                : QJsonValue(QJsonValue::Null)},
            {"advancedKeys", advancedJson(key.advancedKeys)},
            {"customKeys", customKeysJson(key.customKeys)}};
}

QJsonObject documentJson(const ConfigDocument& document) {
    QJsonObject json;
    QJsonArray rows;
    for (const auto& row : document.keyboards) {
        QJsonArray cells;
        for (const DocumentKey& cell : row)
            cells.append(keyCellJson(cell));
        rows.append(cells);
    }
    json["keyboards"] = rows;
    // An unset list leaves the member out, while a list that is set but empty writes an empty
    // `v2list`. The reader keeps the two apart, so do not merge them.
    if (document.macro) {
        QJsonArray macroSlots;
        for (const MacroSlot& slot : *document.macro)
            macroSlots.append(macroJson(slot));
        json["macro"] = QJsonObject{{"v2list", macroSlots}};
    }
    if (document.v2light) {
        QJsonObject areas;
        for (const AreaLighting& area : *document.v2light) {
            QJsonObject entry{{"light", baseJson(area.light)},
                              {"area", area.name},
                              {"lamp", nameText(area.lamp)}};
            if (area.customLight)
                entry["customLight"] = gridJson(*area.customLight);
            // Areas are keyed by name, so of two areas with the same name the later one replaces
            // the earlier. The name must be one that fromName knows, or the reader refuses the
            // document.
            areas[area.name] = entry;
        }
        json["v2light"] = areas;
    }
    json["system"] = systemJson(document.system);
    json["version"] = document.version;
    json["firmwareVersion"] = document.firmwareVersion;
    json["protocolVersion"] = versionJson(document.protocolVersion);
    json["sn"] = document.sn;
    return json;
}

} // namespace vantrel::config
