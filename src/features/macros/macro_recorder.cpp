/*
 * Builds a macro's action list from key events and manual edits. An action's delay is the pause
 * after it, so it is known only when the next event arrives: append gives the new action a
 * provisional delay and corrects the one before it. Recording, held keys and the open edit share
 * state: key events are ignored while an action is being edited, and edits reach onConfirm only
 * outside a recording.
 */
#include "features/macros/macro_recorder.h"

#include "protocol/macro_protocol.h"

#include <algorithm>

namespace vantrel {

namespace {

int clampedDelay(qint64 ms) {
    return int(std::clamp<qint64>(ms, 0, macroProtocol::kMaxDelay));
}

} // namespace

MacroRecorder::MacroRecorder(const Clock& clock) : m_clock(clock) {}

void MacroRecorder::load(std::vector<MacroAction> actions) {
    // An open edit is closed because its index belonged to the old list.
    m_actions = std::move(actions);
    m_editing.reset();
    m_editingInserted = false;
}

void MacroRecorder::start() {
    m_recording = true;
    // Zero means no reference time, so the first event leaves the delay of an action already in
    // the list alone. The list itself is kept and recording appends to it.
    m_lastTime = 0;
}

void MacroRecorder::stop() {
    if (!m_recording)
        return;
    // Must run while m_recording is still set, or the key-ups would not be appended; the
    // confirmation in turn needs the flag cleared.
    releaseHeldKeys();
    m_recording = false;
    confirmUnlessRecording();
}

void MacroRecorder::abandon() {
    releaseHeldKeys();
    m_recording = false;
}

qint64 MacroRecorder::arrivalDelay(qint64 now) const {
    if (m_lastTime <= 0)
        return 0;
    return m_fixedDelay ? *m_fixedDelay : now - m_lastTime;
}

int MacroRecorder::nextDelay() const {
    return m_fixedDelay.value_or(kProvisionalDelay);
}

void MacroRecorder::append(int status, int keyCode, qint64 arrival, bool setPrevious) {
    m_actions.push_back(MacroAction{status, nextDelay(), keyCode});
    // Without fixed delay, a press at 1000 ms is stored with delay 10; its release at 1080 ms
    // changes that to 80 and takes the provisional 10 itself.
    if (setPrevious && m_actions.size() >= 2)
        m_actions[m_actions.size() - 2].delay = clampedDelay(arrival);
}

void MacroRecorder::keyDown(int keyId, int keyCode) {
    if (!m_recording || m_editing)
        return;
    const bool held = std::any_of(m_held.begin(), m_held.end(),
                                  [keyId](const HeldKey& key) { return key.keyId == keyId; });
    if (held)
        return;
    const qint64 now = m_clock.nowMs();
    const qint64 arrival = arrivalDelay(now);
    append(1, keyCode, arrival, arrival > 0);
    m_lastTime = now;
    m_held.push_back({keyId, keyCode});
}

void MacroRecorder::keyUp(int keyId, int keyCode) {
    if (!m_recording || m_editing)
        return;
    // A held key is released with the code its press was recorded with.
    const auto held = std::find_if(m_held.begin(), m_held.end(),
                                   [keyId](const HeldKey& key) { return key.keyId == keyId; });
    // A release without a recorded press is still appended, with the code passed in.
    if (held != m_held.end()) {
        keyCode = held->keyCode;
        m_held.erase(held);
    }
    const qint64 now = m_clock.nowMs();
    const qint64 arrival = arrivalDelay(now);
    append(0, keyCode, arrival, arrival > 0);
    m_lastTime = now;
}

void MacroRecorder::releaseHeldKeys() {
    if (m_recording && !m_editing && !m_held.empty()) {
        const qint64 now = m_clock.nowMs();
        for (const HeldKey& key : m_held) {
            // An arrival of 0 is written to the previous action here, unlike in keyDown and keyUp.
            // Without fixed delay, a pause of 12000 ms therefore becomes 0, and further keys
            // released in the same call follow each other with no delay.
            qint64 arrival = 0;
            if (m_lastTime > 0 && m_fixedDelay)
                arrival = *m_fixedDelay;
            else if (m_lastTime > 0 && now - m_lastTime <= kLongestReleasePause)
                arrival = now - m_lastTime;
            append(0, key.keyCode, arrival, true);
            m_lastTime = now;
        }
    }
    m_held.clear();
}

MacroRecorder::FixedDelayResult MacroRecorder::setFixedDelay(int ms) {
    if (ms == 0) {
        m_fixedDelay.reset();
        return FixedDelayResult::Off;
    }
    // A refused value leaves the earlier setting in force.
    if (ms < 1)
        return FixedDelayResult::TooShort;
    if (ms > macroProtocol::kMaxDelay)
        return FixedDelayResult::TooLong;
    m_fixedDelay = ms;
    return FixedDelayResult::On;
}

int MacroRecorder::insertAfter(int index) {
    // Comes first because it may lengthen the list, which the clamp below measures, and because it
    // appends nothing once m_editing is set.
    releaseHeldKeys();
    const int at = std::clamp(index + 1, 0, int(m_actions.size()));
    m_actions.insert(m_actions.begin() + at, MacroAction{0, kInsertedDelay, 0});
    m_editing = at;
    m_editingInserted = true;
    return at;
}

void MacroRecorder::beginEdit(int index) {
    if (index < 0 || index >= int(m_actions.size()))
        return;
    releaseHeldKeys();
    m_editing = index;
    m_editingInserted = false;
}

void MacroRecorder::finishEdit(std::optional<MacroAction> saved) {
    if (!m_editing)
        return;
    const std::size_t index = std::size_t(*m_editing);
    if (saved && index < m_actions.size())
        m_actions[index] = *saved;
    else if (!saved && m_editingInserted && index < m_actions.size())
        m_actions.erase(m_actions.begin() + std::ptrdiff_t(index));
    m_editing.reset();
    m_editingInserted = false;
    confirmUnlessRecording();
}

void MacroRecorder::remove(int index) {
    if (index < 0 || index >= int(m_actions.size()) || m_editing)
        return;
    m_actions.erase(m_actions.begin() + index);
    confirmUnlessRecording();
}

void MacroRecorder::move(int from, int to) {
    const int count = int(m_actions.size());
    if (from < 0 || from >= count || m_editing)
        return;
    // The target is an index in the finished list: moving 0 to 2 in A, B, C erases A, then inserts
    // it at the end of B, C.
    to = std::clamp(to, 0, count - 1);
    if (from == to)
        return;
    const MacroAction action = m_actions[std::size_t(from)];
    m_actions.erase(m_actions.begin() + from);
    m_actions.insert(m_actions.begin() + to, action);
    confirmUnlessRecording();
}

void MacroRecorder::clear() {
    if (m_recording)
        return;
    m_actions.clear();
    m_lastTime = 0;
    confirmUnlessRecording();
}

void MacroRecorder::confirmUnlessRecording() {
    if (!m_recording && onConfirm)
        onConfirm(m_actions);
}

} // namespace vantrel
