// Reading a configuration document from JSON, checking everything the import uses.

#include "features/config_transfer/config_document.h"
#include "features/config_transfer/json_cursor.h"

#include "protocol/enum_table.h"
#include "protocol/macro_protocol.h"

#include <set>

namespace vantrel::config {

namespace {

// The limits below are the highest values still accepted, not one past them.
constexpr int kMaxWord = 0xFFFF;
constexpr int kMaxByte = 0xFF;
constexpr int kMaxColour = 255;
constexpr int kLastPairMode = 3;

// Codes inside advanced keys must be real ones from 0 to 65535. The -1 that `keyValue` and its
// relatives may carry is refused here.
int keyCode(const JsonCursor& at) {
    return at.integer(0, kMaxWord);
}

// An optional whole number: `fallback` when the member is absent or null.
int optionalInteger(const JsonCursor& parent, const QString& name, int low, int high,
                    int fallback) {
    const JsonCursor value = parent.member(name);
    // Only absence is forgiven: a value that is present still has to pass the range check. The
    // fallback itself is not checked and may lie outside the range.
    return value.isNull() ? fallback : value.integer(low, high);
}

// The count must match exactly, so three codes where codes<4> is asked for are refused, not padded
// with zeros. The message points at the list, while a bad code is reported by its own element.
template <std::size_t N> std::array<int, N> codes(const JsonCursor& at) {
    const std::vector<JsonCursor> items = at.items();
    if (items.size() != N)
        at.refuse(QStringLiteral("expected %1 key codes, found %2").arg(N).arg(items.size()));
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = keyCode(items[i]);
    return values;
}

// Works like codes(), but the values are taken without a range check, as they are wherever travel
// distances are read.
template <std::size_t N> std::array<double, N> travels(const JsonCursor& at) {
    const std::vector<JsonCursor> items = at.items();
    if (items.size() != N)
        at.refuse(QStringLiteral("expected %1 travels, found %2").arg(N).arg(items.size()));
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = items[i].number();
    return values;
}

// A member given by name ("Open") or by number (3).
template <NamedEnum E> E enumMember(const JsonCursor& at) {
    // An unknown name, or a number from 0 to 255 that is no member, falls out of its branch to the
    // refusal at the end. A number outside that range is already refused by integer().
    if (at.value().isString()) {
        const QByteArray name = at.text().toLatin1();
        if (const auto member =
                fromName<E>(std::string_view(name.constData(), std::size_t(name.size()))))
            return *member;
    } else if (at.value().isDouble()) {
        if (const auto member = fromValue<E>(at.integer(0, kMaxByte)))
            return *member;
    } else {
        at.integer(0, kMaxByte); // refuses with what was found
    }
    // refuse() does not come back, which is why no return follows. Converting through a variant
    // lets the message show a name and a number alike.
    at.refuse(
        QStringLiteral("\"%1\" is not a known %2")
            .arg(at.value().toVariant().toString(), QString::fromLatin1(enumName<E>().data())));
}

// Braced initialisers run from left to right, so with several bad members the first in the order
// R, G, B, isCustom is the one reported.
LedColor colour(const JsonCursor& at) {
    return {at.member("R").integer(0, kMaxColour), at.member("G").integer(0, kMaxColour),
            at.member("B").integer(0, kMaxColour), at.member("isCustom").flag()};
}

// The mode and the seven distances must be present; the axis values fall back to 0, so a file
// without them still loads.
TravelRecord travel(const JsonCursor& at) {
    TravelRecord t;
    t.mode = at.member("mode").integer(0, kMaxByte);
    t.normalPress = at.member("normalPress").number();
    t.normalRelease = at.member("normalRelease").number();
    t.rtFirstTouch = at.member("rtFirstTouch").number();
    t.rtPress = at.member("rtPress").number();
    t.rtRelease = at.member("rtRelease").number();
    t.pressDeadStroke = at.member("pressDeadStroke").number();
    t.releaseDeadStroke = at.member("releaseDeadStroke").number();
    t.axis = optionalInteger(at, "axis", 0, kMaxByte, 0);
    // Whatever the document holds for `calibrate` is ignored, so importing a file cannot carry
    // that value over.
    t.calibrate = 0;
    t.axisV2Id = optionalInteger(at, "axisV2Id", 0, kMaxWord, 0);
    t.axisCoefficient = optionalInteger(at, "axisCoefficient", 0, kMaxWord, 0);
    t.axisRangeMax = optionalInteger(at, "axisRangeMax", 0, kMaxWord, 0);
    return t;
}

// The partner position of a pair.
std::pair<int, int> partner(const JsonCursor& at) {
    // Positions count from 0, so the highest row is kKeyRows - 1. The check covers the range
    // alone, not whether the partner cell occurs in the document.
    return {at.member("row2").integer(0, kKeyRows - 1), at.member("col2").integer(0, kKeyCols - 1)};
}

// Expects a type from 1 to 7, which advanced() has made sure of. The alternative built here
// decides which overload of the writer's EntryBody applies later, so case numbers, alternatives
// and kEntryNames have to agree.
HigherKeyData entryData(int type, const JsonCursor& entry) {
    switch (type) {
    case 1:
        return HigherKeyDks{codes<4>(entry.member("dks")),
                            [&] {
                                std::array<int, 4> trps{};
                                const auto items = entry.member("trps").items();
                                if (items.size() != trps.size())
                                    entry.member("trps").refuse(
                                        QStringLiteral("expected 4 bitmaps"));
                                // Each bitmap is limited to one byte, unlike the key codes beside
                                // it, which may take two.
                                for (std::size_t i = 0; i < trps.size(); ++i)
                                    trps[i] = items[i].integer(0, kMaxByte);
                                return trps;
                            }(),
                            {entry.member("db").number(), entry.member("db2").number()}};
    case 2:
        return HigherKeyMpt{codes<3>(entry.member("dks")), travels<3>(entry.member("dbs"))};
    case 3: {
        const JsonCursor mt = entry.member("mt");
        return HigherKeyMt{codes<2>(mt.member("dksAll")), mt.member("delay").integer(0, kMaxWord)};
    }
    case 4: {
        const JsonCursor tgl = entry.member("tgl");
        // This delay may be missing and then counts as 0; the other types that have a delay
        // require it.
        return HigherKeyTgl{keyCode(tgl.member("kc")),
                            optionalInteger(tgl, "delay", 0, kMaxWord, 0)};
    }
    case 5: {
        const JsonCursor end = entry.member("end");
        return HigherKeyEnd{codes<2>(end.member("dks")), end.member("delay").integer(0, kMaxWord)};
    }
    case 6: {
        const JsonCursor socd = entry.member("socd");
        const auto [row2, col2] = partner(socd);
        // The mode beside the pair wins over the one inside it: with 2 outside and 0 inside, the
        // key gets 2. The inner one serves documents that lack the outer member.
        const JsonCursor mode =
            entry.has("socdMode") ? entry.member("socdMode") : socd.member("socdMode");
        return HigherKeySocd{row2, col2, codes<2>(socd.member("kcs")),
                             socd.member("delay").integer(0, kMaxWord),
                             mode.integer(0, kLastPairMode)};
    }
    // Reached for type 7 alone, since 0 never gets here and higher numbers are refused by the
    // caller.
    default: {
        const JsonCursor rs = entry.member("rs");
        const auto [row2, col2] = partner(rs);
        return HigherKeyRs{row2, col2, codes<2>(rs.member("kcs")),
                           rs.member("delay").integer(0, kMaxWord)};
    }
    }
}

// Indexed by advanced key type and equal to the writer's table; a name out of place would make
// entryData read another type's member.
constexpr std::array<const char*, kHigherKeyTypeCount> kEntryNames = {"none", "dks", "mpt",  "mt",
                                                                      "tgl",  "end", "socd", "rs"};

// Only the entry of the type in force is read: the others are never written.
AdvancedKeys advanced(const JsonCursor& at, int row, int col) {
    AdvancedKeys keys;
    const JsonCursor type = at.member("advancedType");
    int number = 0;
    // The type may come as a number, as a numeric string such as "6", as an empty string or as
    // null. The last two match neither branch and leave 0, which means no advanced key.
    if (type.value().isString() && !type.text().isEmpty()) {
        bool ok = false;
        number = type.text().toInt(&ok);
        if (!ok || number < 0 || number >= kHigherKeyTypeCount)
            type.refuse(QStringLiteral("expected an advanced key type 1 to 7 or \"\", found \"%1\"")
                            .arg(type.text()));
    } else if (!type.isNull() && !type.value().isString()) {
        number = type.integer(0, kHigherKeyTypeCount - 1);
    }
    if (number == 0)
        return keys;
    // Type 6, for example, reads the member "socd" and goes to case 6 of entryData. Bad values
    // under the other types' members therefore do not stop an import.
    const JsonCursor entry = at.member(QString::fromLatin1(kEntryNames[std::size_t(number)]));
    // The record carries the position of the cell it sits in, not one from the entry, so keyCell
    // must have read row and column before.
    keys.bind(HigherKeyRecord{row, col, entryData(number, entry)},
              optionalInteger(entry, "keyValue", -1, kMaxWord, 0));
    return keys;
}

// A missing table or layer leaves its entries at their defaults, so a document may list just the
// layers it has.
CustomKeys customKeys(const JsonCursor& at) {
    CustomKeys tables;
    const std::array<const char*, kKeySystemCount> names = {"win", "mac"};
    for (std::size_t system = 0; system < names.size(); ++system) {
        const JsonCursor table = at.member(QString::fromLatin1(names[system]));
        if (table.isNull())
            continue;
        // Goes by the layers the program knows, not by the members found: a layer name beyond the
        // last one is passed over without an error.
        for (std::size_t layer = 0; layer < kKeyLayers; ++layer) {
            const JsonCursor entry = table.member(QStringLiteral("fn%1").arg(layer));
            if (entry.isNull())
                continue;
            CustomKeyEntry& e = tables[system][layer];
            // Here -1 is accepted, unlike in keyCode(), and a missing code becomes
            // kUnknownKeyCode, so it stays distinct from code 0.
            e.bindKeyValue = optionalInteger(entry, "bindKeyValue", -1, kMaxWord, kUnknownKeyCode);
            e.defaultKeycode =
                optionalInteger(entry, "defaultKeycode", -1, kMaxWord, kUnknownKeyCode);
            e.keyValue = optionalInteger(entry, "keyValue", -1, kMaxWord, kUnknownKeyCode);
        }
    }
    return tables;
}

DocumentKey keyCell(const JsonCursor& at) {
    DocumentKey cell;
    KeyRecord& key = cell.key;
    // Row and column come first because advanced() below stores them in its record.
    key.row = at.member("row").integer(0, kKeyRows - 1);
    key.col = at.member("col").integer(0, kKeyCols - 1);
    key.keyValue = optionalInteger(at, "keyValue", -1, kMaxWord, kUnknownKeyCode);
    if (!at.member("customLight").isNull())
        key.customLight = colour(at.member("customLight"));
    // A cell without travel (a position that has no key) carries null or an empty record.
    if (!at.member("performance").isNull())
        key.performance = travel(at.member("performance"));
    // Has to follow the reading of the travel: a record equal to a default one counts as no
    // travel, just like null, so the flag depends on the values and not only on the member's
    // presence.
    cell.hasPerformance = !at.member("performance").isNull() && key.performance != TravelRecord{};
    if (!at.member("advancedKeys").isNull())
        key.advancedKeys = advanced(at.member("advancedKeys"), key.row, key.col);
    if (!at.member("customKeys").isNull())
        key.customKeys = customKeys(at.member("customKeys"));
    return cell;
}

// The key cells as rows. A list that is already flat (cells instead of rows of cells) is read
// as one row: the import takes the cells in list order either way.
std::vector<std::vector<DocumentKey>> keyRows(const JsonCursor& at) {
    const std::vector<JsonCursor> items = at.items();
    // The first item alone decides. If it is an object, the whole list becomes one row; otherwise
    // each item is read as a row. An empty list is not flat and gives no rows.
    const bool flat = !items.empty() && items.front().value().isObject();
    std::vector<std::vector<JsonCursor>> rows;
    if (flat)
        rows.push_back(items);
    else
        for (const JsonCursor& row : items)
            rows.push_back(row.items());
    std::vector<std::vector<DocumentKey>> keyboards;
    // Kept across all rows, so a position that returns in another row is found as well.
    std::set<std::pair<int, int>> seen;
    std::size_t cells = 0;
    for (const std::vector<JsonCursor>& row : rows) {
        std::vector<DocumentKey> keys;
        for (const JsonCursor& cell : row) {
            // Counts before the cell is read, so an oversized document stops at the first cell too
            // many instead of being parsed to its end.
            if (++cells > std::size_t(kKeyRows * kKeyCols))
                cell.refuse(QStringLiteral("more key cells than the %1 positions of a keyboard")
                                .arg(kKeyRows * kKeyCols));
            keys.push_back(keyCell(cell));
            const KeyRecord& key = keys.back().key;
            // insert() reports false for a pair already in the set: two cells at row 2, column 5
            // end in "position 2-5 appears twice". The position comes from the cell's own members,
            // not from its place in the list.
            if (!seen.insert({key.row, key.col}).second)
                cell.refuse(
                    QStringLiteral("position %1-%2 appears twice").arg(key.row).arg(key.col));
        }
        keyboards.push_back(std::move(keys));
    }
    return keyboards;
}

MacroSlot macroSlot(const JsonCursor& at) {
    MacroSlot slot;
    slot.header.macroId = at.member("macroId").integer(0, kMaxByte);
    slot.header.valid = at.member("valid").flag();
    slot.header.actNum = at.member("actNum").integer(0, macroProtocol::kMaxMacroActions);
    slot.header.repNum = at.member("repNum").integer(0, kMaxWord);
    slot.header.mode = at.member("mode").integer(0, macroProtocol::kLastPlayMode);
    const JsonCursor data = at.member("data");
    const std::vector<JsonCursor> actions = data.items();
    // Checked before the loop, so an overlong list is refused as a whole, before its actions are
    // looked at.
    if (actions.size() > std::size_t(macroProtocol::kMaxMacroActions))
        data.refuse(QStringLiteral("more than %1 actions").arg(macroProtocol::kMaxMacroActions));
    // Braced initialisers keep the order status, delay, keyCode, which has to match the member
    // order of MacroAction.
    for (const JsonCursor& action : actions)
        slot.actions.push_back({action.member("status").integer(0, 1),
                                action.member("delay").integer(0, macroProtocol::kMaxDelay),
                                action.member("keyCode").integer(0, macroProtocol::kMaxKeyCode)});
    return slot;
}

// The area is handed in by lighting(), which took it from the member name; an `area` inside the
// JSON is not consulted.
LightingBase lightingBase(const JsonCursor& at, enums::LightingArea area) {
    LightingBase base;
    base.area = area;
    base.open = enumMember<enums::LightingSwitch>(at.member("open"));
    base.mode = at.member("mode").integer(0, kMaxByte);
    base.luminance = at.member("luminance").integer(0, kMaxByte);
    base.speed = at.member("speed").integer(0, kMaxByte);
    // Files of earlier versions carry null for a direction the keyboard did not name; it is
    // written as Forward, as such a record always is.
    if (!at.member("direction").isNull())
        base.direction = enumMember<enums::LightingDirection>(at.member("direction"));
    base.selectStaticColor = at.member("selectStaticColor").integer(0, kMaxByte);
    return base;
}

// The main area has its fixed grid; a decorative one holds what its pages can address.
std::size_t ledLimit(enums::LightingArea area) {
    // A decorative area may thus hold 256 × 15 = 3840 LEDs, whereas the main one is held to rows
    // times columns of its grid.
    constexpr std::size_t kAddressablePages = 256;
    constexpr std::size_t kLedsPerPage = 15;
    return area == enums::LightingArea::Keyboard
               ? std::size_t(kMainLightingRows * kMainLightingCols)
               : kAddressablePages * kLedsPerPage;
}

// The limit applies to the LEDs of all rows together; row lengths are not checked and may differ.
// Each LED is counted before its colour is read.
LedGrid grid(const JsonCursor& at, enums::LightingArea area) {
    LedGrid rows;
    std::size_t cells = 0;
    const std::size_t limit = ledLimit(area);
    for (const JsonCursor& row : at.items()) {
        std::vector<LedColor> leds;
        for (const JsonCursor& cell : row.items()) {
            if (++cells > limit)
                cell.refuse(QStringLiteral("more LEDs than the area can hold (%1)").arg(limit));
            leds.push_back(colour(cell));
        }
        rows.push_back(std::move(leds));
    }
    return rows;
}

std::vector<AreaLighting> lighting(const JsonCursor& at) {
    std::vector<AreaLighting> areas;
    for (const auto& [name, entry] : at.members()) {
        // The view passed to fromName points into this array, so it must outlive the call.
        const QByteArray latin = name.toLatin1();
        const auto area = fromName<enums::LightingArea>(
            std::string_view(latin.constData(), std::size_t(latin.size())));
        if (!area)
            entry.refuse(QStringLiteral("not a lighting area (Keyboard, Decorate1 … Decorate5)"));
        AreaLighting lights;
        lights.name = name;
        lights.light = lightingBase(entry.member("light"), *area);
        // Documents without a lamp kind are accepted and get the same default as AreaLighting
        // itself.
        lights.lamp = entry.has("lamp") ? enumMember<LampKind>(entry.member("lamp"))
                                        : LampKind::SingleLighting;
        // Leaving the grid unset differs from an empty grid: unset means the import does not write
        // the area's LED colours.
        if (!entry.member("customLight").isNull())
            lights.customLight = grid(entry.member("customLight"), *area);
        areas.push_back(std::move(lights));
    }
    return areas;
}

ConfigSystem system(const JsonCursor& at) {
    ConfigSystem s;
    // A missing value becomes an empty string and replaces the "v1" that ConfigSystem starts with,
    // so code after this cannot take the default for granted.
    s.isAxisStatus =
        at.member("isAxisStatus").isNull() ? QString() : at.member("isAxisStatus").text();
    s.pid = at.member("pid").integer(0, kMaxWord);
    s.vid = at.member("vid").integer(0, kMaxWord);
    s.keyboardName =
        at.member("keyboardName").isNull() ? QString() : at.member("keyboardName").text();
    s.usage = optionalInteger(at, "usage", 0, kMaxWord, 0);
    s.usagePage = optionalInteger(at, "usagePage", 0, kMaxWord, 0);
    const JsonCursor current = at.member("currentKeyboardSystem");
    s.currentKeyboardSystem = current.text();
    // The comparison respects case, so "win" is refused, although the tables in customKeys() use
    // that spelling.
    if (s.currentKeyboardSystem != QLatin1String("WIN") &&
        s.currentKeyboardSystem != QLatin1String("MAC"))
        current.refuse(QStringLiteral("expected \"WIN\" or \"MAC\", found \"%1\"")
                           .arg(s.currentKeyboardSystem));
    return s;
}

QString optionalText(const JsonCursor& at) {
    return at.isNull() ? QString() : at.text();
}

// Null and a plain string are accepted but not interpreted; both give a default version. The casts
// lose nothing, as the values were held to 0 to 255 before.
ProtocolVersion protocolVersion(const JsonCursor& at) {
    if (at.isNull() || at.value().isString())
        return {};
    return {std::uint8_t(optionalInteger(at, "mainVersion", 0, kMaxByte, 0)),
            std::uint8_t(optionalInteger(at, "subVersion", 0, kMaxByte, 0)),
            std::uint8_t(optionalInteger(at, "hardwareVersion", 0, kMaxByte, 0)),
            std::uint8_t(optionalInteger(at, "softwareVersion", 0, kMaxByte, 0))};
}

} // namespace

// The first bad value throws, so a caller gets a complete document or none. The system part is
// read first and its errors are therefore reported before those of the keys.
ConfigDocument documentFromJson(const QJsonObject& json) {
    const JsonCursor root(json, QString());
    ConfigDocument document;
    document.system = system(root.member("system"));
    document.keyboards = keyRows(root.member("keyboards"));
    // An absent member leaves `macro` unset, while an empty `v2list` sets it to an empty list; the
    // import treats the two differently.
    if (!root.member("macro").isNull())
        document.macro = [&] {
            std::vector<MacroSlot> macroSlots;
            for (const JsonCursor& slot : root.member("macro").member("v2list").items())
                macroSlots.push_back(macroSlot(slot));
            return macroSlots;
        }();
    if (!root.member("v2light").isNull())
        document.v2light = lighting(root.member("v2light"));
    // As with the other optional texts, absence gives an empty string, here replacing the "v2" a
    // new ConfigDocument starts with.
    document.version = optionalText(root.member("version"));
    document.firmwareVersion = optionalText(root.member("firmwareVersion"));
    document.protocolVersion = protocolVersion(root.member("protocolVersion"));
    document.sn = optionalText(root.member("sn"));
    return document;
}

} // namespace vantrel::config
