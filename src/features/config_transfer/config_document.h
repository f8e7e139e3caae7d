#pragma once

// The configuration document: everything one profile holds (key maps of both systems and every
// layer, travels, advanced keys, macros, lighting of every area) and what identifies the
// keyboard it came from.

#include "features/device/key_map.h"
#include "features/macros/macro_store.h"
#include "protocol/device_protocol.h"
#include "protocol/lighting_records.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel::config {

// The lighting of one area: its base record, lamp kind and per-LED colours.
struct AreaLighting {
    QString name; // "Keyboard", "Decorate1" … "Decorate5"
    LightingBase light;
    LampKind lamp = LampKind::SingleLighting;
    // Absent: the area's lighting is not written on import.
    std::optional<LedGrid> customLight;
    bool operator==(const AreaLighting&) const = default;
};

// One key cell of the document. Travel is read only for positions that hold a key; the others
// carry none and get no travel write.
struct DocumentKey {
    KeyRecord key;
    bool hasPerformance = true;
    bool operator==(const DocumentKey&) const = default;
};

struct ConfigSystem {
    QString isAxisStatus = QStringLiteral("v1"); // "v1" or "v2"
    int pid = 0;
    int vid = 0;
    QString keyboardName;
    int usage = 0;
    int usagePage = 0;
    QString currentKeyboardSystem = QStringLiteral("WIN"); // "WIN" or "MAC"
    bool operator==(const ConfigSystem&) const = default;
};

struct ConfigDocument {
    std::vector<std::vector<DocumentKey>> keyboards; // rows of key cells
    std::optional<std::vector<MacroSlot>> macro;     // absent: the import fails at its macro step
    std::optional<std::vector<AreaLighting>> v2light;
    ConfigSystem system;
    QString version = QStringLiteral("v2");
    QString firmwareVersion;
    ProtocolVersion protocolVersion;
    QString sn;
    bool operator==(const ConfigDocument&) const = default;
};

// The document as JSON, members in the file's order.
QJsonObject documentJson(const ConfigDocument& document);
// The JSON of one key cell (what `keyboards` holds).
QJsonObject keyCellJson(const DocumentKey& cell);
// The document's cells of a key map: travel only where a key sits (its code is not 0).
std::vector<std::vector<DocumentKey>> documentKeys(const KeyboardLayout& layout);

// Reads a document, checking the shape and type of everything the import uses and the range of
// values that have fixed bounds (positions, key codes, colours). Throws vantrel::Error
// (BadFile) naming the first bad value and where it is, e.g. "keyboards[2][5].performance.mode:
// expected a whole number, found \"x\"".
ConfigDocument documentFromJson(const QJsonObject& json);

} // namespace vantrel::config
