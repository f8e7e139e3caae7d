#pragma once

// The maintenance page's factory reset: restore every setting, read the keyboard again and ask
// for a calibration, which the reset erased.

#include <QCoro/QCoroTask>

namespace vantrel {

class DeviceSession;

// Yields whether the keyboard was read again. The calibration prompt is raised once the restore
// was taken, even when the read failed (the session reports that failure); a failed restore is
// reported by the global store and passed on.
QCoro::Task<bool> restoreFactorySettings(DeviceSession& session);

} // namespace vantrel
