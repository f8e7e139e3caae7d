#include "features/settings/three_mode_store.h"

#include "protocol/device_protocol.h"
#include "protocol/error.h"

#include <algorithm>
#include <string>

namespace vantrel {

bool ThreeModeStore::isSleepChoice(int minutes) {
    return std::find(kSleepChoices.begin(), kSleepChoices.end(), minutes) != kSleepChoices.end();
}

ThreeModeStore::ThreeModeStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> ThreeModeStore::getThreeModeBasicInfo() {
    m_info = co_await m_sdk.threeModeController().getBasicInfo();
    emit changed();
}

QCoro::Task<void> ThreeModeStore::getThreeModeSleepTime() {
    m_sleep = co_await m_sdk.threeModeController().getSleepTime();
    m_sleepKnown = true;
    emit changed();
}

QCoro::Task<void> ThreeModeStore::requireWireless() {
    const DeviceIdentity identity = co_await m_sdk.deviceController().getDevicesInfo();
    if (!isThreeModeDevice(identity))
        throw Error("This keyboard has no wireless mode.");
}

QCoro::Task<ThreeModeSleepTime> ThreeModeStore::setSleepTime(int shallowMinutes, int deepMinutes) {
    for (const int minutes : {shallowMinutes, deepMinutes})
        if (!isSleepChoice(minutes))
            throw Error(ErrorKind::BadInput,
                        std::to_string(minutes) + " minutes is not one of the sleep times");
    const ThreeModeSleepTime stored = co_await m_sdk.threeModeController().setSleepTime(
        static_cast<std::uint32_t>(shallowMinutes), static_cast<std::uint32_t>(deepMinutes));
    m_sleep = stored;
    m_sleepKnown = true;
    emit changed();
    co_return stored;
}

QCoro::Task<bool> ThreeModeStore::chooseShallowSleep(int minutes) {
    if (!m_sleepKnown)
        co_return false;
    co_await setSleepTime(minutes, int(m_sleep.deepSleepTime));
    co_return true;
}

QCoro::Task<bool> ThreeModeStore::chooseDeepSleep(int minutes) {
    if (!m_sleepKnown)
        co_return false;
    co_await setSleepTime(int(m_sleep.shallowSleepTime), minutes);
    co_return true;
}

void ThreeModeStore::reset() {
    m_info.reset();
    m_sleep = {};
    m_sleepKnown = false;
    emit changed();
}

} // namespace vantrel
