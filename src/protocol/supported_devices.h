#pragma once

// Keyboards the program offers when the user is asked to grant access to one.

#include <vector>

namespace vantrel {

inline constexpr int kUsage = 1;
inline constexpr int kUsagePageWired = 65456;    // 0xFFB0, the keyboard's own interface
inline constexpr int kUsagePageReceiver = 65408; // 0xFF80, through the wireless receiver

struct SupportedDevice {
    int vendorId = 0;
    int productId = 0;
    int usagePage = 0;
    int usage = 0;
    bool operator==(const SupportedDevice&) const = default;
};

// The filters of the device chooser.
const std::vector<SupportedDevice>& supportedDevices();
// The wider list the connect flow can screen by; this build does not consult it.
const std::vector<SupportedDevice>& screenedDevices();

} // namespace vantrel
