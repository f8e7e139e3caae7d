#include "sim/virtual_keyboard.h"

#include "sim/device_part.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

// The vendor interface carries every frame with report id 0, in both directions.
constexpr std::uint8_t kVendorReportId = 0;

Frame toFrame(const Bytes& data) {
    Frame frame{};
    std::copy_n(data.begin(), std::min(data.size(), frame.size()), frame.begin());
    return frame;
}

} // namespace

VirtualKeyboard::VirtualKeyboard(const Model& model) : m_state(model), m_context(*this) {
    addPart(std::make_unique<DevicePart>());
}

VirtualKeyboard::~VirtualKeyboard() = default;

void VirtualKeyboard::attach(KeyboardHost* host) {
    m_host = host;
}

std::int64_t VirtualKeyboard::nowMs() const {
    return m_host ? m_host->nowMs() : 0;
}

void VirtualKeyboard::schedule(std::int64_t delayMs, std::function<void()> fn) {
    if (m_host)
        m_host->schedule(delayMs, std::move(fn));
}

void VirtualKeyboard::receiveOutputReport(std::uint8_t reportId, const Bytes& data) {
    record({nowMs(), TrafficRecord::Direction::ToKeyboard, reportId, data, /*unsolicited=*/false});
    if (!m_state.pluggedIn || reportId != kVendorReportId)
        return;
    if (m_quietRequests > 0) {
        --m_quietRequests;
        return;
    }
    std::int64_t delay = m_latencyMs;
    const auto answers = answersTo(toFrame(data));
    if (answers.empty())
        return;
    if (m_lateRequests > 0) {
        --m_lateRequests;
        delay += m_lateExtraMs;
    }
    for (const auto& answer : answers)
        send(answer, delay, /*unsolicited=*/false);
}

std::vector<Frame> VirtualKeyboard::answersTo(const Frame& request) {
    const auto it = m_parts.find(request[0]);
    if (it == m_parts.end())
        return {echoFrame(request)};
    return it->second->handle(request, m_context);
}

void VirtualKeyboard::send(const Frame& report, std::int64_t delayMs, bool unsolicited) {
    delayMs = std::max<std::int64_t>(0, delayMs);
    Bytes data = toBytes(report);
    record({nowMs() + delayMs, TrafficRecord::Direction::FromKeyboard, kVendorReportId, data,
            unsolicited});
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
    m_quietRequests = std::max(0, requests);
}

void VirtualKeyboard::answerLate(std::int64_t extraMs, int requests) {
    m_lateExtraMs = std::max<std::int64_t>(0, extraMs);
    m_lateRequests = std::max(0, requests);
}

void VirtualKeyboard::sendUnsolicited(const Bytes& report, std::int64_t delayMs) {
    send(toFrame(report), delayMs, /*unsolicited=*/true);
}

void VirtualKeyboard::unplug() {
    if (!m_state.pluggedIn)
        return;
    m_state.pluggedIn = false;
    if (m_host)
        m_host->unplug();
}

void VirtualKeyboard::replug(std::int64_t afterMs) {
    unplug();
    schedule(afterMs, [this] { plugIn(); });
}

void VirtualKeyboard::plugIn() {
    if (m_state.pluggedIn)
        return;
    m_state.pluggedIn = true;
    if (m_host)
        m_host->plugIn();
}

void VirtualKeyboard::addPart(std::unique_ptr<CommandPart> part) {
    const int commandClass = part->commandClass();
    m_parts[commandClass] = std::move(part);
}

} // namespace vantrel::sim
