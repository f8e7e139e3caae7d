#pragma once

// The WIN/MAC switch of the key remapping page: write the system, then show its key map.

#include "features/device/device_session.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace vantrel {

// Writes `type` ("WIN"/"MAC"), records it in the `global` store and reloads layer 0 with its
// style. On failure the stores keep what they held (the failure text is on `global().failed`).
QCoro::Task<void> switchSystem(DeviceSession& session, QString type);

} // namespace vantrel
