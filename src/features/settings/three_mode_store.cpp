/*
 * Keeps a wireless keyboard's connection details and its two sleep timers as last read or written.
 * Both timers travel in one message, so every change goes through writeSleepTimes: setSleepTime
 * supplies both values, while the choose methods supply one and take the other from memory.
 * requireWireless is a separate step for the caller; the write methods do not run it.
 */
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

void ThreeModeStore::requireSleepChoice(int minutes) {
    if (!isSleepChoice(minutes))
        throw Error(ErrorKind::BadInput,
                    std::to_string(minutes) + " minutes is not one of the sleep times");
}

QCoro::Task<ThreeModeSleepTime> ThreeModeStore::setSleepTime(int shallowMinutes, int deepMinutes) {
    // Both values are checked before anything is sent, so one bad time leaves both timers
    // untouched. The check also rules out negatives, which makes the casts below lossless.
    requireSleepChoice(shallowMinutes);
    requireSleepChoice(deepMinutes);
    co_return co_await writeSleepTimes(static_cast<std::uint32_t>(shallowMinutes),
                                       static_cast<std::uint32_t>(deepMinutes));
}

QCoro::Task<ThreeModeSleepTime> ThreeModeStore::writeSleepTimes(std::uint32_t shallow,
                                                                std::uint32_t deep) {
    const ThreeModeSleepTime stored =
        co_await m_sdk.threeModeController().setSleepTime(shallow, deep);
    // The keyboard's reply is kept, not the request, so a later change to one timer sends back
    // what the keyboard really holds for the other.
    m_sleep = stored;
    m_sleepKnown = true;
    emit changed();
    co_return stored;
}

// The other timer goes back as it was read, even when it is none of the choices offered here
// (set by another program or by the keyboard itself).
QCoro::Task<bool> ThreeModeStore::chooseShallowSleep(int minutes) {
    if (!m_sleepKnown)
        co_return false;
    requireSleepChoice(minutes);
    // The deep time skips the choice check: with 5 and 7 stored, choosing 10 writes 10 and 7,
    // although 7 is not a choice and setSleepTime would refuse it.
    co_await writeSleepTimes(static_cast<std::uint32_t>(minutes), m_sleep.deepSleepTime);
    co_return true;
}

QCoro::Task<bool> ThreeModeStore::chooseDeepSleep(int minutes) {
    if (!m_sleepKnown)
        co_return false;
    requireSleepChoice(minutes);
    co_await writeSleepTimes(m_sleep.shallowSleepTime, static_cast<std::uint32_t>(minutes));
    co_return true;
}

void ThreeModeStore::reset() {
    m_info.reset();
    m_sleep = {};
    // Until the next read or write, this stops the choose methods from sending the cleared times
    // to another keyboard.
    m_sleepKnown = false;
    emit changed();
}

} // namespace vantrel
