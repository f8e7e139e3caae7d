/*
 * Decides whether a device's ids and HID collections fit what a caller is looking for.
 */
#include "device/transport/hid_transport.h"

#include <algorithm>

namespace vantrel {

// A negative filter field matches anything. Usage page and usage must fit the same collection, not
// two different ones; a device without collections passes only if both are left open.
bool matchesFilter(const HidDeviceInfo& info, const HidFilter& filter) {
    if (filter.vendorId >= 0 && info.vendorId != filter.vendorId)
        return false;
    if (filter.productId >= 0 && info.productId != filter.productId)
        return false;
    if (filter.usagePage < 0 && filter.usage < 0)
        return true;
    for (const auto& c : info.collections) {
        if ((filter.usagePage < 0 || c.usagePage == filter.usagePage) &&
            (filter.usage < 0 || c.usage == filter.usage))
            return true;
    }
    return false;
}

// Here too one collection must satisfy both lists. An empty list matches nothing, so it is no
// wildcard.
bool hasCollection(const HidDeviceInfo& info, const std::vector<int>& usages,
                   const std::vector<int>& usagePages) {
    const auto listed = [](const std::vector<int>& list, int value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    return std::any_of(info.collections.begin(), info.collections.end(),
                       [&](const HidCollection& c) {
                           return listed(usages, c.usage) && listed(usagePages, c.usagePage);
                       });
}

} // namespace vantrel
