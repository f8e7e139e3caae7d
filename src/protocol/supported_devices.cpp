/*
 * Supplies two fixed lists of wired keyboards, identified by vendor id, product id and HID usage.
 * Each list is built on the first call of its function and then kept, so callers share one
 * constant vector through the returned reference.
 */
#include "protocol/supported_devices.h"

#include <initializer_list>

namespace vantrel {

namespace {

constexpr int kVendorMain = 0x1CA6;
constexpr int kVendorSecond = 0x38A6;

// Gives every product the same wired usage page and usage, so entries built here never match the
// receiver's page.
std::vector<SupportedDevice> wiredDevices(int vendorId, std::initializer_list<int> productIds) {
    std::vector<SupportedDevice> devices;
    for (const int productId : productIds)
        devices.push_back({vendorId, productId, kUsagePageWired, kUsage});
    return devices;
}

} // namespace

const std::vector<SupportedDevice>& supportedDevices() {
    static const std::vector<SupportedDevice> devices = wiredDevices(kVendorMain, {0x3503, 0x3506});
    return devices;
}

const std::vector<SupportedDevice>& screenedDevices() {
    // The lambda joins the entries of both vendors in a local vector, which lets the finished list
    // be const and be initialised just once.
    static const std::vector<SupportedDevice> devices = [] {
        std::vector<SupportedDevice> list = wiredDevices(
            kVendorMain, {0x4523, 0x3703, 0x3007, 0x0838, 0x4405, 0x2C0A, 0x4402, 0x1A08,
                          0x3C01, 0x0834, 0x0103, 0x3801, 0x4401, 0x3001, 0x1504, 0x3003,
                          0x0532, 0x4304, 0x1508, 0x4303, 0x3702, 0x4509, 0x0A24});
        const auto second = wiredDevices(kVendorSecond, {0x28D2, 0x28DD, 0x271C, 0x28E1});
        list.insert(list.end(), second.begin(), second.end());
        return list;
    }();
    return devices;
}

} // namespace vantrel
