/*
 * Turns a parsed configuration document into the list of writes for the connected keyboard and
 * sends nothing itself. planImport compares the model ids, then passes keys to keyWrite, lighting
 * areas to areaWrite and the macro list to macroWrites; the first refused value ends the whole
 * plan with a BadFile error. These helpers test ranges themselves and also build the protocol
 * frames through check, dropping the result, so the protocol code's own limits apply before a real
 * write. They share no state: what they know of the keyboard comes from the ImportTarget.
 * describePlan puts a finished plan into words.
 */
#include "features/config_transfer/import_plan.h"

#include "features/config_transfer/config_file.h"
#include "features/performance/travel_bounds.h"
#include "protocol/enum_table.h"
#include "protocol/error.h"
#include "protocol/higher_key_protocol.h"
#include "protocol/key_protocol.h"
#include "protocol/lighting_protocol.h"
#include "protocol/macro_protocol.h"
#include "protocol/performance_protocol.h"

#include <functional>
#include <map>
#include <set>

namespace vantrel::config {

namespace {

// No magnetic switch travels further than this; a trigger travel beyond it is not a real value.
constexpr double kTravelLimitMm = 4.0;
// Inclusive upper end for luminance and speed: 100 passes, 101 is refused.
constexpr int kLastLightingLevel = 100;
// Index into customKeys and KeyWrite::codes. keyWrite uses it to name the table in an error path.
constexpr int kWin = 0;
constexpr int kMac = 1;

// Leaves by exception on every path. areaWrite depends on that when it uses a pointer right after
// refusing null.
[[noreturn]] void refuse(const QString& where, const QString& why) {
    throw Error(
        ErrorKind::BadFile,
        (QString::fromUtf8(kParseFailed) + where + QStringLiteral(": ") + why).toStdString());
}

// Runs `build` (which builds the frames of a write) and names `where` when a value is refused.
void check(const QString& where, const std::function<void()>& build) {
    // The frames that build makes are discarded; only whether building them throws matters.
    try {
        build();
    } catch (const Error& error) {
        // The inner error has no idea of the file, so its text becomes the reason behind the path.
        // Exceptions of other types pass through unchanged.
        refuse(where, QString::fromUtf8(error.what()));
    }
}

// Just these two names take part in the reconciliation. With another text on either side,
// reconcileSwitch returns the record as it came.
bool isSwitchStatus(const QString& status) {
    return status == QLatin1String("v1") || status == QLatin1String("v2");
}

// Expects the record as it will be written, that is after reconcileSwitch. Throws at the first
// value out of range, triggers before dead zones.
void checkTravel(const QString& where, const TravelRecord& t) {
    const std::array<std::pair<const char*, double>, 5> triggers{
        {{"normalPress", t.normalPress},
         {"normalRelease", t.normalRelease},
         {"rtFirstTouch", t.rtFirstTouch},
         {"rtPress", t.rtPress},
         {"rtRelease", t.rtRelease}}};
    // Both ends are allowed: 0 and 4.0 mm pass, 4.1 mm is refused.
    for (const auto& [name, value] : triggers)
        if (value < 0 || value > kTravelLimitMm)
            refuse(where + QStringLiteral(".performance.") + QLatin1String(name),
                   QStringLiteral("travel %1 mm is outside 0 to %2 mm")
                       .arg(value)
                       .arg(kTravelLimitMm));
    const std::array<std::pair<const char*, double>, 2> deadZones{
        {{"pressDeadStroke", t.pressDeadStroke}, {"releaseDeadStroke", t.releaseDeadStroke}}};
    // Dead zones have their own upper bound, shared with the performance feature, so they are
    // tested apart from the triggers.
    for (const auto& [name, value] : deadZones)
        if (value < 0 || value > kDeadZoneUpperBound)
            refuse(where + QStringLiteral(".performance.") + QLatin1String(name),
                   QStringLiteral("dead zone %1 mm is outside 0 to %2 mm")
                       .arg(value)
                       .arg(kDeadZoneUpperBound));
    // Position 0, 0 is enough here because only the record's values are being tested.
    check(where + QStringLiteral(".performance"),
          [&] { performanceProtocol::setPerformance(0, 0, t); });
}

// Works out one key's travel record, key codes and advanced record. `where` is the key's place in
// the file and prefixes every error path built here.
KeyWrite keyWrite(const DocumentKey& cell, const QString& where, const ImportTarget& target,
                  const QString& documentStatus) {
    const KeyRecord& key = cell.key;
    // The codes start at zero and are all overwritten below. The advanced record starts as the
    // NONE type at this key's position.
    KeyWrite write{key.row, key.col, where, std::nullopt, {}, {key.row, key.col, {}}};
    if (cell.hasPerformance) {
        TravelRecord travel = key.performance;
        // The key is matched by row and column, not by its place in the list, and entries with
        // keyValue 0 are passed over. Without a match the switch fields stay as the file has them.
        for (const KeyRecord& current : target.currentKeys)
            if (current.row == key.row && current.col == key.col && current.keyValue != 0)
                travel = reconcileSwitch(travel, current.performance, documentStatus,
                                         target.isAxisStatus);
        // The file's calibrate value is not carried over; the planned record holds 0 in its place.
        travel.calibrate = 0;
        checkTravel(where, travel);
        write.performance = travel;
    }
    for (std::size_t system = 0; system < kKeySystemCount; ++system)
        for (std::size_t layer = 0; layer < kKeyLayers; ++layer) {
            // An unknown code is still copied into the plan, where it marks an entry that is not
            // to be written. It skips the frame check, as no frame will be sent for it.
            const int code = key.customKeys[system][layer].bindKeyValue;
            write.codes[system][layer] = code;
            if (code != kUnknownKeyCode)
                check(where + QStringLiteral(".customKeys.%1.fn%2.bindKeyValue")
                                  .arg(system == kWin ? "win" : "mac")
                                  .arg(layer),
                      [&] { keyProtocol::setKeyCode(int(layer), key.row, key.col, code); });
        }
    // A key without a current advanced record keeps the NONE record, so the import clears what the
    // keyboard holds there.
    if (const HigherKeyRecord* record = key.advancedKeys.current())
        write.advanced = *record;
    // The assignment above replaced the whole record, position included, so the key's own position
    // is set again before the frame is built.
    write.advanced.row = key.row;
    write.advanced.col = key.col;
    check(where + QStringLiteral(".advancedKeys"),
          [&] { higherKeyProtocol::setHigherKeyData(write.advanced); });
    return write;
}

// Returns null when the keyboard does not list the area. The pointer leads into `target` and is
// valid only as long as its list is unchanged.
const LightingAreaInfo* areaInfo(const ImportTarget& target, enums::LightingArea area) {
    for (const LightingAreaInfo& info : target.lightingAreas.areas)
        if (info.index == valueOf(area))
            return &info;
    return nullptr;
}

// An area without customLight gives no write at all, so its base settings are left out of the plan
// too. Expects area.light.area to be set whenever customLight is.
std::optional<AreaWrite> areaWrite(const AreaLighting& area, const ImportTarget& target) {
    if (!area.customLight)
        return std::nullopt;
    const QString where = QStringLiteral("v2light.") + area.name;
    AreaWrite write{where, area.light, area.lamp, *area.customLight};
    const enums::LightingArea id = *area.light.area;
    const bool main = id == enums::LightingArea::Keyboard;
    if (!main && area.lamp != LampKind::SingleLighting)
        refuse(where + QStringLiteral(".lamp"), QStringLiteral("a decorative area is single-lit"));
    if (area.light.luminance > kLastLightingLevel)
        refuse(where + QStringLiteral(".light.luminance"),
               QStringLiteral("%1 is outside 0 to 100").arg(area.light.luminance));
    if (area.light.speed > kLastLightingLevel)
        refuse(where + QStringLiteral(".light.speed"),
               QStringLiteral("%1 is outside 0 to 100").arg(area.light.speed));
    // An empty list means the areas are unknown, so existence, effect and grid size go untested.
    // The frame builds further down still run.
    if (!target.lightingAreas.areas.empty()) {
        const LightingAreaInfo* info = areaInfo(target, id);
        if (!info)
            refuse(where, QStringLiteral("this keyboard has no such lighting area"));
        // Effects count from 0: with a count of 5, modes 0 to 4 pass and 5 is refused. A count of
        // 0 sets no limit.
        if (info->count > 0 && area.light.mode >= info->count)
            refuse(where + QStringLiteral(".light.mode"),
                   QStringLiteral("effect %1 is not one of the area's %2")
                       .arg(area.light.mode)
                       .arg(info->count));
        // The main area's grid size comes from the protocol constants, the others' from what the
        // keyboard reported.
        const int rows = main ? kMainLightingRows : info->rows;
        const int cols = main ? kMainLightingCols : info->cols;
        // Only a surplus is refused; a grid with fewer or shorter rows passes.
        if (int(write.colours.size()) > rows)
            refuse(where + QStringLiteral(".customLight"),
                   QStringLiteral("%1 rows, the area has %2").arg(write.colours.size()).arg(rows));
        for (std::size_t r = 0; r < write.colours.size(); ++r)
            if (int(write.colours[r].size()) > cols)
                refuse(where + QStringLiteral(".customLight[%1]").arg(r),
                       QStringLiteral("%1 LEDs, the area's rows have %2")
                           .arg(write.colours[r].size())
                           .arg(cols));
    }
    check(where + QStringLiteral(".light"),
          [&] { lightingProtocol::setLightingBaseProtocol(write.base, write.lamp); });
    check(where + QStringLiteral(".customLight"), [&] {
        // The main area is sent in a fixed number of pages, while a decorative area gets as many
        // as its flattened colours need.
        const int pages =
            main
                ? kMainLightingPages
                : lightingProtocol::pageCount(int(lightingProtocol::flatten(write.colours).size()));
        lightingProtocol::customPages(id, enums::LightingCommand::Custom, write.colours, pages);
    });
    return write;
}

// Checks the macro slots in file order and returns copies whose actNum matches their action list.
std::vector<MacroSlot> macroWrites(const std::vector<MacroSlot>& macroSlots,
                                   const ImportTarget& target) {
    // A count of 0 means the keyboard gave none, so the protocol's default takes its place. The
    // action budget below works the same way.
    const int slotCount =
        target.macroCount > 0 ? target.macroCount : macroProtocol::kDefaultMacroSlots;
    const int budget =
        target.macroNumber > 0 ? target.macroNumber : macroProtocol::kDefaultMacroActionBudget;
    std::set<int> seen;
    int actions = 0;
    std::vector<MacroSlot> writes;
    for (std::size_t i = 0; i < macroSlots.size(); ++i) {
        const QString where = QStringLiteral("macro.v2list[%1]").arg(i);
        MacroSlot slot = macroSlots[i];
        // Slots count from 0: with 16 slots, id 15 passes and 16 is refused.
        if (slot.header.macroId >= slotCount)
            refuse(where + QStringLiteral(".macroId"), QStringLiteral("slot %1 is outside 0 to %2")
                                                           .arg(slot.header.macroId)
                                                           .arg(slotCount - 1));
        // insert reports false for an id already in the set, so a second write to the same slot is
        // caught here.
        if (!seen.insert(slot.header.macroId).second)
            refuse(where + QStringLiteral(".macroId"),
                   QStringLiteral("slot %1 appears twice").arg(slot.header.macroId));
        // The list read from a keyboard pads the last page with empty actions.
        if (!slot.actions.empty() && int(slot.actions.size()) < slot.header.actNum)
            refuse(where + QStringLiteral(".data"), QStringLiteral("%1 actions, actNum says %2")
                                                        .arg(slot.actions.size())
                                                        .arg(slot.header.actNum));
        // Cuts off the padding: 12 actions with an actNum of 10 become 10.
        if (int(slot.actions.size()) > slot.header.actNum)
            slot.actions.resize(std::size_t(slot.header.actNum));
        // Matters for a slot without actions, which passed the test above: its actNum drops to 0
        // whatever the file says.
        slot.header.actNum = int(slot.actions.size());
        actions += slot.header.actNum;
        // The total runs over all slots after trimming, so padding does not count. With a budget
        // of 960, slots of 900 and 60 actions fit and one more action is refused.
        if (actions > budget)
            refuse(where + QStringLiteral(".actNum"),
                   QStringLiteral("the macros hold %1 actions together, the keyboard takes %2")
                       .arg(actions)
                       .arg(budget));
        check(where, [&] {
            macroProtocol::setMacroMode(slot.header);
            macroProtocol::setMacroPages(slot.header.macroId, slot.actions);
        });
        writes.push_back(std::move(slot));
    }
    return writes;
}

} // namespace

// Counts over both systems and all layers, leaving out the unknown codes that are not written.
int ImportPlan::keyCodeWrites() const {
    int count = 0;
    for (const KeyWrite& key : keys)
        for (const auto& table : key.codes)
            for (int code : table)
                count += code != kUnknownKeyCode ? 1 : 0;
    return count;
}

TravelRecord reconcileSwitch(TravelRecord imported, const TravelRecord& current,
                             const QString& documentStatus, const QString& keyboardStatus) {
    // Nothing to convert when both sides use the same library or when either name is not
    // recognised.
    if (!isSwitchStatus(documentStatus) || !isSwitchStatus(keyboardStatus) ||
        documentStatus == keyboardStatus)
        return imported;
    // A v1 file on a v2 keyboard: the v1 field is cleared and the v2 fields come from the key as
    // it is now. The travel distances stay those of the file.
    if (keyboardStatus == QLatin1String("v2")) {
        imported.axis = 0;
        imported.axisV2Id = current.axisV2Id;
        imported.axisCoefficient = current.axisCoefficient;
        imported.axisRangeMax = current.axisRangeMax;
    } else {
        // The reverse case: the v1 field comes from the keyboard and the v2 fields are cleared.
        imported.axis = current.axis;
        imported.axisV2Id = 0;
        imported.axisCoefficient = 0;
        imported.axisRangeMax = 0;
    }
    return imported;
}

ImportPlan planImport(const ConfigDocument& document, const ImportTarget& target) {
    // Both ids must match. This error carries its own text, without the parse prefix or a path.
    if (document.system.pid != target.pid || document.system.vid != target.vid)
        throw Error(ErrorKind::BadFile, kOtherModel);
    ImportPlan plan;
    // The path uses the indices in the file's grid, while the write itself uses the row and col
    // stored in the key.
    for (std::size_t r = 0; r < document.keyboards.size(); ++r)
        for (std::size_t c = 0; c < document.keyboards[r].size(); ++c)
            plan.keys.push_back(keyWrite(document.keyboards[r][c],
                                         QStringLiteral("keyboards[%1][%2]").arg(r).arg(c), target,
                                         document.system.isAxisStatus));
    if (document.v2light)
        for (const AreaLighting& area : *document.v2light)
            if (auto write = areaWrite(area, target))
                plan.lighting.push_back(std::move(*write));
    // A file without macros leaves the optional empty, which differs from a present but empty
    // list; describePlan words the two differently.
    if (document.macro)
        plan.macros = macroWrites(*document.macro, target);
    // Any value other than exactly "MAC" ends on WIN.
    plan.finalSystem = document.system.currentKeyboardSystem == QLatin1String("MAC")
                           ? enums::SystemType::MAC
                           : enums::SystemType::WIN;
    return plan;
}

QStringList describePlan(const ImportPlan& plan) {
    int advanced = 0;
    // Mode 0 is the NONE record, so those keys are counted as cleared.
    for (const KeyWrite& key : plan.keys)
        advanced += key.advanced.mode() != 0 ? 1 : 0;
    QStringList areas;
    for (const AreaWrite& area : plan.lighting)
        areas << QString::fromLatin1(nameOf(*area.base.area).data());
    QStringList lines;
    lines << QStringLiteral("keys: %1 travel records, %2 key codes (WIN and MAC), %3 advanced keys "
                            "and %4 cleared")
                 .arg(plan.keys.size())
                 .arg(plan.keyCodeWrites())
                 .arg(advanced)
                 .arg(int(plan.keys.size()) - advanced);
    lines << (areas.isEmpty()
                  ? QStringLiteral("lighting: nothing")
                  : QStringLiteral("lighting: %1").arg(areas.join(QStringLiteral(", "))));
    if (plan.macros) {
        int actions = 0;
        // macroWrites has set actNum to the length of the list, so the sum is the number of
        // actions in the plan.
        for (const MacroSlot& slot : *plan.macros)
            actions += slot.header.actNum;
        lines
            << QStringLiteral("macros: %1 slots, %2 actions").arg(plan.macros->size()).arg(actions);
    } else {
        lines << QStringLiteral("macros: none in the file (the import will report it)");
    }
    lines << QStringLiteral("the keyboard ends on %1")
                 .arg(QString::fromLatin1(nameOf(plan.finalSystem).data()));
    return lines;
}

} // namespace vantrel::config
