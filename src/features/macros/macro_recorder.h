#pragma once

// The macro recorder and editor list, without widgets: key presses and releases of the
// computer's own keyboard become actions with their timing (or one fixed delay); actions are
// inserted, edited, deleted and moved. Every finished change made while not recording, and the
// end of a recording, is handed to `onConfirm` with the whole list.
//
// A pause longer than an action word holds (32767 ms) is clamped to 32767 ms: the list keeps
// only real key events and no budget is spent on filler actions.

#include "device/clock.h"
#include "protocol/macro_records.h"

#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

class MacroRecorder {
public:
    static constexpr int kProvisionalDelay = 10; // the newest action's delay without fixed delay
    static constexpr int kInsertedDelay = 100;
    static constexpr int kDefaultFixedDelay = 10;
    // A pause longer than this before held keys are released counts as none.
    static constexpr qint64 kLongestReleasePause = 10000;

    enum class FixedDelayResult { Off, On, TooShort, TooLong };

    explicit MacroRecorder(const Clock& clock);

    std::function<void(const std::vector<MacroAction>&)> onConfirm;

    const std::vector<MacroAction>& actions() const { return m_actions; }
    // Replaces the list (the slot or the data changed); a change not yet confirmed is dropped.
    void load(std::vector<MacroAction> actions);

    bool isRecording() const { return m_recording; }
    bool holdsKeys() const { return !m_held.empty(); }
    void start();
    // Releases any held key, ends the recording and confirms the list.
    void stop();
    // The keyboard left: held keys are released in the list, the recording ends, nothing is
    // confirmed (there is nothing to write to).
    void abandon();

    // A key event while recording and no action is being edited; `keyId` tells keys apart
    // (several unknown keys share the code 0). Repeats of a held key are dropped.
    void keyDown(int keyId, int keyCode);
    void keyUp(int keyId, int keyCode);
    // Appends a key-up for every held key, in the order pressed; empties the held set.
    void releaseHeldKeys();
    // The window came back: the next event has no reference time.
    void forgetReference() { m_lastTime = 0; }

    // Fixed delay: 0 turns it off; 1-32767 turns it on with that value; anything else is
    // refused and changes nothing.
    FixedDelayResult setFixedDelay(int ms);
    std::optional<int> fixedDelay() const { return m_fixedDelay; }

    std::optional<int> editingIndex() const { return m_editing; }
    bool editingInserted() const { return m_editingInserted; }
    // Inserts key 0 up, 100 ms after `index` (-1: at the start) and edits it; returns its index.
    int insertAfter(int index);
    void beginEdit(int index);
    // Save (`saved` holds the action) or cancel (an inserted action is dropped).
    void finishEdit(std::optional<MacroAction> saved);
    void remove(int index);
    // Moves the action at `from` so that it ends up at `to`.
    void move(int from, int to);
    // Empties the list (not while recording).
    void clear();

private:
    struct HeldKey {
        int keyId;
        int keyCode;
    };
    void append(int status, int keyCode, qint64 arrival, bool setPrevious);
    qint64 arrivalDelay(qint64 now) const;
    int nextDelay() const;
    void confirmUnlessRecording();

    const Clock& m_clock;
    std::vector<MacroAction> m_actions;
    std::vector<HeldKey> m_held;
    std::optional<int> m_fixedDelay;
    std::optional<int> m_editing;
    bool m_editingInserted = false;
    bool m_recording = false;
    qint64 m_lastTime = 0;
};

} // namespace vantrel
