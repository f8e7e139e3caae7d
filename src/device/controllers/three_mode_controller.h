#pragma once

#include "protocol/three_mode_records.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <string>

namespace vantrel {

class DeviceBase;

// Connection, battery and sleep timers of a wireless (three-mode) keyboard.
class ThreeModeController {
public:
    explicit ThreeModeController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<ThreeModeInfo> getBasicInfo();
    // Minutes; yields the times the keyboard now keeps.
    QCoro::Task<ThreeModeSleepTime> setSleepTime(std::uint32_t shallow, std::uint32_t deep);
    QCoro::Task<ThreeModeSleepTime> getSleepTime();
    // The connection mode's display name ("USB", "2.4G", "蓝牙1"…, "未知模式").
    static std::string getModeName(int mode);

private:
    DeviceBase& m_base;
};

} // namespace vantrel
