#pragma once

// Wireless power of a three-mode keyboard (ThreeMode class): how it is connected, its battery
// and its two sleep timers. The battery runs from the first wireless request on: on its charging
// cable one percent up every `chargeMinutesPerPercent` minutes until full (reported as charging
// until then), off the cable one percent down every `drainMinutesPerPercent` minutes (never
// below 1 %). Once the level has come to rest no timer stays pending. A model that is not
// three-mode answers these messages with an empty echo.

#include "sim/command_part.h"
#include "sim/model.h"

#include <cstdint>
#include <memory>

namespace vantrel::sim {

class ThreeModePart final : public CommandPart {
public:
    static constexpr std::int64_t kMinuteMs = 60'000;
    static constexpr int kFullBattery = 100;
    static constexpr int kLowestBattery = 1;

    explicit ThreeModePart(const WirelessFacts& facts);

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    int battery() const { return m_battery; }
    bool charging() const;
    // Test control: a battery level and whether the cable charges it. Reported at once; the
    // level moves on from there (from the next wireless request if it had come to rest).
    void setBattery(int percent, bool onCable);
    void setConnectionMode(int mode) { m_connectionMode = mode; }

private:
    void keepBatteryRunning(KeyboardContext& ctx);
    void step(KeyboardContext& ctx);

    WirelessFacts m_facts;
    int m_connectionMode;
    int m_battery;
    bool m_onCable;
    std::uint32_t m_shallowSleep;
    std::uint32_t m_deepSleep;
    bool m_running = false;
    // Timers check it, so a part replaced while a timer is pending is not touched.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vantrel::sim
