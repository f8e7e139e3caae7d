/*
 * Restores, reloads and raises the calibration prompt strictly in that order; a restore that
 * throws skips the other two.
 */
#include "features/device/factory_reset.h"

#include "features/device/device_session.h"

namespace vantrel {

QCoro::Task<bool> restoreFactorySettings(DeviceSession& session) {
    co_await session.global().restoreFactory();
    const auto names = co_await session.loadDeviceData({});
    session.config().setCalibrationDialog(true);
    co_return names.has_value();
}

} // namespace vantrel
