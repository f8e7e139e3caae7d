/*
 * Answers the ThreeMode requests from state kept in the part: connection mode, battery level and
 * two sleep times. handle() first sees to it that the battery timer runs, then fills in an echo of
 * the request. The timer is a chain of single shots: keepBatteryRunning() schedules one, which
 * calls step(), which moves the level and calls keepBatteryRunning() again. m_running keeps it to
 * one chain.
 */
#include "sim/three_mode_part.h"

#include "protocol/enums.h"
#include "sim/answer_frames.h"
#include "sim/keyboard_context.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

constexpr int kGetBasicInfo = valueOf(enums::ThreeModeCommand::GetBasicInfo);
constexpr int kSetSleepTime = valueOf(enums::ThreeModeCommand::SetSleepTime);
constexpr int kGetSleepTime = valueOf(enums::ThreeModeCommand::GetSleepTime);

// Basic information answer.
constexpr std::size_t kModeOffset = 2;
constexpr std::size_t kChargeOffset = 3;
constexpr std::size_t kBatteryOffset = 4;

// Sleep times in the set request and both answers: 32-bit little-endian minutes.
constexpr std::size_t kShallowOffset = 2;
constexpr std::size_t kDeepOffset = 6;

} // namespace

// The level is clamped as in setBattery(), so a model that gives 0 percent starts at 1.
ThreeModePart::ThreeModePart(const WirelessFacts& facts)
    : m_facts(facts), m_connectionMode(facts.connectionMode),
      m_battery(std::clamp(facts.batteryPercent, kLowestBattery, kFullBattery)),
      m_onCable(facts.onChargingCable), m_shallowSleep(facts.shallowSleepMinutes),
      m_deepSleep(facts.deepSleepMinutes) {}

int ThreeModePart::commandClass() const {
    return valueOf(enums::CommandClass::ThreeMode);
}

bool ThreeModePart::charging() const {
    return m_onCable && m_battery < kFullBattery;
}

void ThreeModePart::setBattery(int percent, bool onCable) {
    m_battery = std::clamp(percent, kLowestBattery, kFullBattery);
    m_onCable = onCable;
}

std::vector<Frame> ThreeModePart::handle(const Frame& request, KeyboardContext& ctx) {
    Frame answer = echoFrame(request);
    if (!m_facts.threeMode)
        return {answer};
    // Comes after the model check, so a keyboard that is not three-mode starts no timer.
    keepBatteryRunning(ctx);
    switch (request[1]) {
    case kGetBasicInfo:
        answer[kModeOffset] = static_cast<std::uint8_t>(m_connectionMode);
        answer[kChargeOffset] = charging() ? 1 : 0;
        answer[kBatteryOffset] = static_cast<std::uint8_t>(m_battery);
        break;
    case kSetSleepTime:
        m_shallowSleep = le32At(request, kShallowOffset);
        m_deepSleep = le32At(request, kDeepOffset);
        [[fallthrough]]; // answers with the times now in force, like the get
    case kGetSleepTime:
        putLe32(answer, kShallowOffset, m_shallowSleep);
        putLe32(answer, kDeepOffset, m_deepSleep);
        break;
    default:
        break;
    }
    return {answer};
}

void ThreeModePart::keepBatteryRunning(KeyboardContext& ctx) {
    if (m_running)
        return;
    // On the cable the level rises until full and rests there; off it, it falls to the lowest.
    const bool moving = m_onCable ? m_battery < kFullBattery : m_battery > kLowestBattery;
    if (!moving)
        return;
    m_running = true;
    const int minutes =
        m_onCable ? m_facts.chargeMinutesPerPercent : m_facts.drainMinutesPerPercent;
    std::weak_ptr<bool> alive = m_alive;
    // At least one minute, so a setting of 0 cannot fire without pause; 3 minutes give 180000 ms.
    ctx.schedule(std::max(1, minutes) * kMinuteMs, [this, alive, &ctx] {
        if (alive.expired())
            return;
        // Cleared before step(), or keepBatteryRunning() would return at once and the level would
        // stop after one percent.
        m_running = false;
        step(ctx);
    });
}

void ThreeModePart::step(KeyboardContext& ctx) {
    // The cable is looked at when the timer fires: pulled during the wait at 50, the level goes to
    // 49.
    if (m_onCable && m_battery < kFullBattery)
        ++m_battery;
    else if (!m_onCable && m_battery > kLowestBattery)
        --m_battery;
    keepBatteryRunning(ctx);
}

} // namespace vantrel::sim
