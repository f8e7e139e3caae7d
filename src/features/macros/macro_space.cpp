/*
 * Finds out how many macro slots and actions the keyboard offers.
 */
#include "features/macros/macro_space.h"

#include "protocol/macro_protocol.h"
#include "protocol/version.h"

namespace vantrel {

QCoro::Task<MacroSpaceInfo> readMacroSpace(DeviceSdk& sdk) {
    const ProtocolVersion version = co_await sdk.deviceController().getDeviceProtocol();
    // The defaults stand unless the version check passes, so a keyboard with an older protocol is
    // never sent the query.
    MacroSpaceInfo space{macroProtocol::kDefaultMacroSlots,
                         macroProtocol::kDefaultMacroActionBudget};
    if (isCheckVersion(version.text(), kGateMacroSpaceQuery))
        space = co_await sdk.globalSettingController().getMacroSpaceInfo();
    co_return space;
}

} // namespace vantrel
