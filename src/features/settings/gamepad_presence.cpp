/*
 * Tests the first device in the list against fixed vendor and product ids; a match further down
 * does not count.
 */
#include "features/settings/gamepad_presence.h"

#include <algorithm>
#include <array>

namespace vantrel {

namespace {
constexpr std::array kKeyboardVendorIds = {7334, 12771};
constexpr std::array kKeyboardProductIds = {11272, 11273, 11275, 11276, 4896};

template <std::size_t N> bool contains(const std::array<int, N>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
} // namespace

bool isGamepadKeyboardPresent(const std::vector<DeviceRecord>& devices) {
    // Keeping one device per id pair leaves the first device first.
    if (devices.empty())
        return false;
    const DeviceRecord& first = devices.front();
    // The two lists are checked independently, so a listed vendor passes with any listed product,
    // for example 7334 with 4896.
    return contains(kKeyboardVendorIds, first.vendorId) &&
           contains(kKeyboardProductIds, first.productId);
}

} // namespace vantrel
