#pragma once

// The `threeMode` store: how a wireless keyboard is connected, its battery and its sleep times
// (the protocol's ThreeMode: cable, 2.4 GHz receiver or Bluetooth).

#include "device/device_sdk.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <array>
#include <cstdint>
#include <optional>

namespace vantrel {

class ThreeModeStore : public QObject {
    Q_OBJECT
public:
    // The timed choices the wireless sleep timers offer, in minutes.
    static constexpr std::array<int, 12> kSleepChoices = {1,  2,  3,  5,  10, 15,
                                                          20, 25, 30, 45, 60, 120};
    static bool isSleepChoice(int minutes);

    ThreeModeStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const std::optional<ThreeModeInfo>& threeModeInfo() const { return m_info; }
    const ThreeModeSleepTime& sleepTime() const { return m_sleep; }
    // Whether the sleep times have been read (or written) since the last reset.
    bool hasSleepTime() const { return m_sleepKnown; }
    QCoro::Task<void> getThreeModeBasicInfo();
    QCoro::Task<void> getThreeModeSleepTime();
    // Fails when the connected keyboard has no wireless mode; only such a keyboard answers the
    // wireless messages with anything meaningful.
    QCoro::Task<void> requireWireless();
    // Times other than the sleep choices are refused with ErrorKind::BadInput. Keeps and yields
    // the times as the keyboard stored them.
    QCoro::Task<ThreeModeSleepTime> setSleepTime(int shallowMinutes, int deepMinutes);
    // One timer chosen on the maintenance page (one of the sleep choices), the other written back
    // as it was read, whatever it holds. Nothing is written (false) while the sleep times have
    // not been read: the other one is unknown.
    QCoro::Task<bool> chooseShallowSleep(int minutes);
    QCoro::Task<bool> chooseDeepSleep(int minutes);
    void reset();
signals:
    void changed();

private:
    static void requireSleepChoice(int minutes);
    QCoro::Task<ThreeModeSleepTime> writeSleepTimes(std::uint32_t shallow, std::uint32_t deep);

    DeviceSdk& m_sdk;
    std::optional<ThreeModeInfo> m_info;
    ThreeModeSleepTime m_sleep;
    bool m_sleepKnown = false;
};

} // namespace vantrel
