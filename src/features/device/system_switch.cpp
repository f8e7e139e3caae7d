/*
 * Awaits the keyboard write before recording the type and reloading, so a throwing write skips
 * both later steps.
 */
#include "features/device/system_switch.h"

namespace vantrel {

QCoro::Task<void> switchSystem(DeviceSession& session, QString type) {
    co_await session.global().setSystem(session.keyboard(), type);
    session.global().updateSystem(type);
    co_await session.keyboard().reloadAfterSystemSwitch(&session.highLevelKey());
}

} // namespace vantrel
