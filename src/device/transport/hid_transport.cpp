#include "device/transport/hid_transport.h"

namespace vantrel {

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

} // namespace vantrel
