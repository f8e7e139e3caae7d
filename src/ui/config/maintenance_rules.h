#pragma once

// When the maintenance page's settings are offered and when they are locked, and the sleep
// time choices they offer.

#include "features/device/device_store.h"

#include <QString>

#include <vector>

namespace vantrel::ui {

inline constexpr auto kReportRateVersion = "1.0.7.0";
inline constexpr auto kSleepTimeVersion = "1.0.4.0";

// The settings are locked while a firmware update runs and while the boot loader runs.
inline bool isMaintenanceLocked(const DeviceStore& device) {
    return device.isUpdate() || device.isBootLoader();
}

struct SleepChoice {
    QString labelKey; // catalogue key, "messages.sleep_5min"
    int minutes = 0;  // 0: never
};

// The keyboard's (lighting) sleep time: the timed choices and "never".
std::vector<SleepChoice> keyboardSleepChoices();
// The wireless shallow and deep sleep timers: the timed choices only.
std::vector<SleepChoice> wirelessSleepChoices();

} // namespace vantrel::ui
