/*
 * Routes each frame the program writes to the part registered for its first byte and sends the
 * answers back through the host. receiveOutputReport() records the report, applies the fault
 * settings, gets the answers from answersTo() and passes them to send(), which records and
 * delivers them. The parts receive m_context with every request and reach the clock and the timers
 * through it. Both belong to the attached host, so delays and replugging need one.
 */
#include "sim/virtual_keyboard.h"

#include "sim/device_part.h"
// Screen, voice and haptics.
#include "sim/display_part.h"
#include "sim/touch_part.h"
#include "sim/voice_part.h"
// Lighting.
#include "sim/lighting_part.h"
// Firmware upgrade, wireless power and gamepad mode.
#include "sim/boot_loader_part.h"
#include "sim/handle_part.h"
#include "sim/three_mode_part.h"
// Advanced keys and macros.
#include "sim/higher_key_part.h"
#include "sim/macro_part.h"
// Keys, travel and global settings.
#include "protocol/enums.h"
#include "protocol/error.h"
#include "sim/global_part.h"
#include "sim/key_part.h"
#include "sim/performance_part.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

// The vendor interface carries every frame with report id 0, in both directions.
constexpr std::uint8_t kVendorReportId = 0;

// Shorter data is filled up with zeros and longer data is cut to the frame size.
Frame toFrame(const Bytes& data) {
    Frame frame{};
    std::copy_n(data.begin(), std::min(data.size(), frame.size()), frame.begin());
    return frame;
}

} // namespace

VirtualKeyboard::VirtualKeyboard(const Model& model) : m_state(model), m_context(*this) {
    addPart(std::make_unique<DevicePart>());
    // Screen, voice and haptics.
    addPart(std::make_unique<DisplayPart>(model.screen));
    addPart(std::make_unique<VoicePart>(model.voice));
    addPart(std::make_unique<TouchPart>(model.haptics));
    // Lighting.
    addPart(std::make_unique<LightingPart>(m_state));
    // Firmware upgrade, wireless power and gamepad mode.
    addPart(std::make_unique<BootLoaderPart>());
    addPart(std::make_unique<ThreeModePart>(model.wireless));
    addPart(std::make_unique<HandlePart>(model.gamepad));
    // Advanced keys and macros.
    addPart(std::make_unique<HigherKeyPart>(m_state));
    addPart(std::make_unique<MacroPart>(m_state));
    // Keys, travel and global settings.
    addPart(std::make_unique<KeyPart>(m_state));
    addPart(std::make_unique<PerformancePart>(m_state));
    addPart(std::make_unique<GlobalPart>(m_state));
    addPart(std::make_unique<ShellColorPart>(m_state));
}

VirtualKeyboard::~VirtualKeyboard() = default;

void VirtualKeyboard::attach(KeyboardHost* host) {
    // The host is not owned; it has to outlive its use here or be detached first.
    m_host = host;
}

std::int64_t VirtualKeyboard::nowMs() const {
    // With no host the clock stands at 0, so a recorded report then shows only its delay.
    return m_host ? m_host->nowMs() : 0;
}

void VirtualKeyboard::schedule(std::int64_t delayMs, std::function<void()> fn) {
    // Without a host the function is dropped, not kept for a later attach().
    if (m_host)
        m_host->schedule(delayMs, std::move(fn));
}

void VirtualKeyboard::receiveOutputReport(std::uint8_t reportId, const Bytes& data) {
    record({nowMs(), TrafficRecord::Direction::ToKeyboard, reportId, data, /*unsolicited=*/false});
    if (!m_state.pluggedIn || reportId != kVendorReportId)
        return;
    // Comes before answersTo(), so a lost request changes no part. It does not use up a late
    // answer either: after stayQuietFor(1) and answerLate(500), the first request is lost and the
    // second is answered 500 ms late.
    if (m_quietRequests > 0) {
        --m_quietRequests;
        return;
    }
    std::int64_t delay = m_latencyMs;
    const auto answers = answersTo(toFrame(data));
    if (answers.empty())
        return;
    // Counted per request, not per frame: all answers to one request share the same delay.
    // Requests without an answer have already returned and are not counted.
    if (m_lateRequests > 0) {
        --m_lateRequests;
        delay += m_lateExtraMs;
    }
    for (const auto& answer : answers)
        send(answer, delay, /*unsolicited=*/false);
}

std::vector<Frame> VirtualKeyboard::answersTo(const Frame& request) {
    // The first matching entry in the order of the answerInstead() calls wins, so a short prefix
    // added early hides longer ones added later. An empty prefix matches every request.
    for (const auto& [prefix, answer] : m_answersInstead)
        if (prefix.size() <= request.size() &&
            std::equal(prefix.begin(), prefix.end(), request.begin()))
            return {answer};
    const auto it = m_parts.find(request[0]);
    // A command class without a part is answered with an echo, not with silence.
    if (it == m_parts.end())
        return {echoFrame(request)};
    return it->second->handle(request, m_context);
}

void VirtualKeyboard::send(const Frame& report, std::int64_t delayMs, bool unsolicited) {
    delayMs = std::max<std::int64_t>(0, delayMs);
    Bytes data = toBytes(report);
    // The entry is added now but carries its arrival time, so traffic() is not sorted by time: an
    // answer sent at 1000 with a delay of 500 reads 1500 and stands before a request received at
    // 1100.
    record({nowMs() + delayMs, TrafficRecord::Direction::FromKeyboard, kVendorReportId, data,
            unsolicited});
    // The plug state is tested when sending, not when the delay has passed.
    if (m_host && m_state.pluggedIn)
        m_host->deliver(kVendorReportId, std::move(data), delayMs);
}

void VirtualKeyboard::record(TrafficRecord record) {
    if (m_recording)
        m_traffic.push_back(std::move(record));
}

void VirtualKeyboard::setLatency(std::int64_t ms) {
    m_latencyMs = std::max<std::int64_t>(0, ms);
}

void VirtualKeyboard::stayQuietFor(int requests) {
    // Replaces what is left of an earlier count and does not add to it; 0 ends the silence.
    m_quietRequests = std::max(0, requests);
}

void VirtualKeyboard::answerInstead(const Bytes& requestPrefix, const Bytes& report) {
    m_answersInstead.emplace_back(requestPrefix, toFrame(report));
}

void VirtualKeyboard::answerLate(std::int64_t extraMs, int requests) {
    m_lateExtraMs = std::max<std::int64_t>(0, extraMs);
    m_lateRequests = std::max(0, requests);
}

void VirtualKeyboard::sendUnsolicited(const Bytes& report, std::int64_t delayMs) {
    send(toFrame(report), delayMs, /*unsolicited=*/true);
}

// Keys, travel and global settings: what the keyboard reports when its own keys change the
// profile (2, 3, 1, slot: the bytes of a current-profile answer) or the mode (10, 1, 1, mode).
void VirtualKeyboard::switchProfileOnKeyboard(int slot) {
    if (slot < 0 || slot >= kProfileCount)
        throw Error(ErrorKind::BadInput, "profile slot " + std::to_string(slot) +
                                             " is outside 0 to " +
                                             std::to_string(kProfileCount - 1));
    // Set before the report goes out, so the shared state already holds the new slot when the
    // program reacts.
    m_state.profileSlot = slot;
    sendUnsolicited({lowByte(valueOf(enums::CommandClass::Global)),
                     lowByte(valueOf(enums::GlobalCommand::ConfigSwitch)),
                     lowByte(valueOf(enums::ListReadWrite::Read)), lowByte(slot)});
}

void VirtualKeyboard::sendModeNotice(int mode) {
    constexpr std::uint8_t kNoticeCommand = 1;
    constexpr std::uint8_t kNoticeSelector = 1;
    sendUnsolicited(
        {lowByte(enums::kShellColorClass), kNoticeCommand, kNoticeSelector, lowByte(mode)});
}

void VirtualKeyboard::unplug() {
    if (!m_state.pluggedIn)
        return;
    // The flag changes before the host is told, so a call back from the host finds the keyboard
    // already gone.
    m_state.pluggedIn = false;
    if (m_host)
        m_host->unplug();
}

void VirtualKeyboard::replug(std::int64_t afterMs) {
    unplug();
    // Also scheduled when the keyboard was unplugged before; plugIn() does nothing if it has come
    // back meanwhile.
    schedule(afterMs, [this] { plugIn(); });
}

void VirtualKeyboard::plugIn() {
    if (m_state.pluggedIn)
        return;
    m_state.pluggedIn = true;
    if (m_host)
        m_host->plugIn();
}

// The part must not be null. A part it replaces is destroyed at once, so pointers obtained earlier
// from part() for it become invalid.
void VirtualKeyboard::addPart(std::unique_ptr<CommandPart> part) {
    const int commandClass = part->commandClass();
    m_parts[commandClass] = std::move(part);
}

} // namespace vantrel::sim
