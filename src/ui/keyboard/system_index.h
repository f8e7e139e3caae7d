#pragma once

// The index of the current operating system in the key map's tables (0 = WIN, 1 = MAC).

#include "features/device/device_session.h"

namespace vantrel::ui {

inline int systemIndex(const DeviceSession& session) {
    return session.global().state().system == QLatin1String("MAC") ? 1 : 0;
}

} // namespace vantrel::ui
