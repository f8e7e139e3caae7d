#pragma once

// Writing a checked import plan to the keyboard: keys, then lighting, then macros, with progress
// and a cancel that takes effect between keys.

#include "device/device_sdk.h"
#include "features/config_transfer/import_plan.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

namespace vantrel::config {

// How the key codes are written. `PerKey`: every key on its own (travel, the WIN system and its
// four codes, the MAC system and its four codes, the document's system, the advanced key): three
// system switches per key. `BySystem`: every key's travel and WIN codes with the keyboard on WIN,
// then every MAC code on MAC, then every advanced key on the document's system: three system
// switches in all, the same end state.
enum class KeyOrder { PerKey, BySystem };

struct ImportProgress {
    enum class Phase { Keys, Lighting, Macros };
    Phase phase = Phase::Keys;
    int done = 0;
    int total = 0;
};

struct ImportOutcome {
    bool success = false;
    bool cancelled = false;
    QString error;           // what ended or failed the import when not successful
    QStringList keyFailures; // writes of single keys that failed; the import went on
    int keysDone = 0;        // keys whose every write was sent (per-key order)
};

// Filled by the caller; read between steps.
struct ImportControl {
    std::function<void(const ImportProgress&)> progress;
    bool cancelRequested = false;
};

// Writes `plan`. A failed write of one key is recorded in `keyFailures` and the next key follows;
// a failed system switch ends the key phase. A cancel ends the import before the next key: the
// keyboard is switched back to the document's system when a key phase switched it, lighting and
// macros are not written. Cancelled from outside (the owner's FlowOwner) it fails with Cancelled.
QCoro::Task<ImportOutcome> writeImport(DeviceSdk& sdk, const ImportPlan& plan,
                                       ImportControl& control, KeyOrder order = KeyOrder::BySystem);

} // namespace vantrel::config
