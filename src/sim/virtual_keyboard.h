#pragma once

// A stateful model of the keyboard's firmware. It receives the program's output reports through
// its host, hands each frame to the part that handles its command class and sends the answers
// back with the configured delays. Faults (silence, late answers, unsolicited reports, leaving
// the bus) are switched on by tests and by vantrel-sim, and every report is recorded.

#include "protocol/frame.h"
#include "sim/command_part.h"
#include "sim/keyboard_context.h"
#include "sim/keyboard_host.h"
#include "sim/keyboard_state.h"
#include "sim/model.h"
#include "sim/traffic.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vantrel::sim {

class VirtualKeyboard {
public:
    // Registers the built-in command parts.
    explicit VirtualKeyboard(const Model& model);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // One host at a time; nullptr detaches. Without a host nothing reaches the program.
    void attach(KeyboardHost* host);
    KeyboardHost* host() const { return m_host; }

    // A write from the program. The vendor interface uses report id 0; reports with another id
    // are recorded and otherwise ignored.
    void receiveOutputReport(std::uint8_t reportId, const Bytes& data);
    Descriptor descriptor() const { return m_state.descriptor; }

    // Test and fault controls.
    void setLatency(std::int64_t ms);
    std::int64_t latency() const { return m_latencyMs; }
    // The next `requests` requests are ignored as if lost (recorded, not acted on, no answer).
    void stayQuietFor(int requests);
    // The answers to the next `requests` answered requests come `extraMs` after the latency.
    void answerLate(std::int64_t extraMs, int requests = 1);
    // Requests that start with `requestPrefix` are not acted on and are answered with `report`
    // (zero-filled to a frame) instead: a keyboard that refuses them, or answers wrongly.
    void answerInstead(const Bytes& requestPrefix, const Bytes& report);
    // Every request is acted on again (the answers given instead are forgotten).
    void answerNormally() { m_answersInstead.clear(); }
    // A report the keyboard sends of its own accord (id 0, zero-filled to a frame).
    void sendUnsolicited(const Bytes& report, std::int64_t delayMs = 0);
    // Keys, travel and global settings: the user switches the profile with the keyboard's own
    // keys (slot 0-3, throws vantrel::Error otherwise) and the keyboard reports it; the
    // keyboard reports a mode switch of its own (10, 1, 1, mode).
    void switchProfileOnKeyboard(int slot);
    void sendModeNotice(int mode);
    void unplug();
    // Leaves the bus now and comes back `afterMs` later on the host's timeline.
    void replug(std::int64_t afterMs);
    bool isPluggedIn() const { return m_state.pluggedIn; }

    const std::vector<TrafficRecord>& traffic() const { return m_traffic; }
    void clearTraffic() { m_traffic.clear(); }
    // Recording is on by default; a long-running keyboard nobody inspects turns it off.
    void setRecording(bool on) { m_recording = on; }

    // Replaces the part of the same command class.
    void addPart(std::unique_ptr<CommandPart> part);
    template <class T> T* part() {
        for (auto& [commandClass, part] : m_parts)
            if (auto* typed = dynamic_cast<T*>(part.get()))
                return typed;
        return nullptr;
    }

    // Shared state all parts see.
    KeyboardState& state() { return m_state; }
    const KeyboardState& state() const { return m_state; }

    std::int64_t nowMs() const;
    void schedule(std::int64_t delayMs, std::function<void()> fn);

private:
    std::vector<Frame> answersTo(const Frame& request);
    void send(const Frame& report, std::int64_t delayMs, bool unsolicited);
    void record(TrafficRecord record);
    void plugIn();

    KeyboardState m_state;
    KeyboardHost* m_host = nullptr;
    KeyboardContext m_context;
    std::map<int, std::unique_ptr<CommandPart>> m_parts;
    std::vector<TrafficRecord> m_traffic;
    bool m_recording = true;
    std::int64_t m_latencyMs = 0;
    int m_quietRequests = 0;
    std::int64_t m_lateExtraMs = 0;
    int m_lateRequests = 0;
    std::vector<std::pair<Bytes, Frame>> m_answersInstead;
};

} // namespace vantrel::sim
