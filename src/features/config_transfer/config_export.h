#pragma once

// Export: reads what the document needs afresh from the keyboard and builds it from the stores;
// and what an import needs to know about the connected keyboard.

#include "features/config_transfer/config_document.h"
#include "features/config_transfer/import_plan.h"
#include "features/device/device_session.h"

#include <QCoro/QCoroTask>

namespace vantrel::config {

// Re-reads the macros and the main area's per-key colours, fills the other system's key tables
// (switching the keyboard there and back), reads the lighting base of every area and the
// decorative areas' colours, and builds the document. The session must have loaded the keyboard.
// The keyboard ends on the system it was on.
QCoro::Task<ConfigDocument> collectConfiguration(DeviceSession& session);

// The connected keyboard as the import sees it (model, switch library, key map, macro room,
// lighting areas).
ImportTarget importTargetOf(const DeviceSession& session);

} // namespace vantrel::config
