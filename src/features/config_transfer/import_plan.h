#pragma once

// What an import will write, worked out and checked completely before the first write: the
// keyboard model, the switch-type reconciliation, and every frame the writes will send built once
// (so every value is within what the keyboard takes).

#include "features/config_transfer/config_document.h"
#include "protocol/enums.h"
#include "protocol/global_setting_records.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vantrel::config {

// The connected keyboard, as far as the import needs it.
struct ImportTarget {
    QString isAxisStatus = QStringLiteral("v1");
    int pid = 0;
    int vid = 0;
    std::vector<KeyRecord> currentKeys; // the key map now, row by row
    int macroCount = 0;                 // slots (16 when 0)
    int macroNumber = 0;                // action budget (960 when 0)
    LightingAreas lightingAreas;        // empty: the areas are not known, not checked
};

// One key's writes. A key code of -1 is not written.
struct KeyWrite {
    int row = 0;
    int col = 0;
    QString where;                           // "keyboards[r][c]" in the file
    std::optional<TravelRecord> performance; // none: no travel write
    std::array<std::array<int, kKeyLayers>, kKeySystemCount> codes{};
    HigherKeyRecord advanced; // type 0: the NONE record
};

struct AreaWrite {
    QString where;
    LightingBase base; // `area` set
    LampKind lamp = LampKind::SingleLighting;
    LedGrid colours;
};

struct ImportPlan {
    std::vector<KeyWrite> keys; // the file's order
    std::vector<AreaWrite> lighting;
    std::optional<std::vector<MacroSlot>> macros; // each slot's actions as written
    enums::SystemType finalSystem = enums::SystemType::WIN;

    int keyCodeWrites() const;
};

// The reconciled plan. Throws vantrel::Error (BadFile): "导入的键盘型号与当前键盘型号不一致"
// for another model, else "解析文件失败: " followed by the first value the keyboard would not
// take and where it is in the file.
ImportPlan planImport(const ConfigDocument& document, const ImportTarget& target);

// Switch-type reconciliation of one key: the switch fields of `imported` made to fit a keyboard
// whose switch library is `keyboardStatus` ("v1"/"v2"), from `current` (the key as it is now).
TravelRecord reconcileSwitch(TravelRecord imported, const TravelRecord& current,
                             const QString& documentStatus, const QString& keyboardStatus);

// What a plan writes, for a dry run: one line per part.
QStringList describePlan(const ImportPlan& plan);

} // namespace vantrel::config
