#pragma once

// The chips of the key test card: one per key name the window reported pressed, in order of
// first appearance. A released chip goes 500 ms later unless pressed again (at once for the
// keys whose default action the card suppresses), and every 2000 ms the chips whose latest
// key-down is more than 5000 ms old go, held or not.

#include "device/clock.h"
#include "device/flow_owner.h"

#include <QString>

#include <functional>
#include <vector>

namespace vantrel::ui {

struct KeyTestChip {
    int id = 0;
    QString name;
    bool pressed = false;
    qint64 timestamp = 0; // the latest key-down, ms
    qint64 releasedAt = 0;
};

class KeyTestChips {
public:
    static constexpr qint64 kReleaseLingerMs = 500;
    static constexpr qint64 kCleanUpEveryMs = 2000;
    static constexpr qint64 kStaleAfterMs = 5000;

    explicit KeyTestChips(Clock& clock) : m_clock(clock) {}

    // Starts and stops the clean-up cycle (while the card is shown).
    void start();
    void stop();

    // A key-down; true when the key's default action is to be suppressed.
    bool keyDown(const QString& name);
    void keyUp(const QString& name);

    const std::vector<KeyTestChip>& chips() const { return m_chips; }
    // Called after every change of the chips.
    std::function<void()> onChange;

    // Keys whose default action the card suppresses: Meta, Win, Command, Alt, Control, Shift,
    // Tab, Escape, F1 to F12.
    static bool isSuppressed(const QString& name);
    // What a chip shows: "Win" for "Meta", else the name.
    static QString chipText(const QString& name);

private:
    KeyTestChip* find(const QString& name);
    void remove(const QString& name);
    void removeIfStillReleased(const QString& name);
    void cleanUp();
    void changed();

    Clock& m_clock;
    std::vector<KeyTestChip> m_chips;
    int m_nextId = 0;
    bool m_running = false;
    // Last member: its timers are cancelled first.
    FlowOwner m_flows;
};

} // namespace vantrel::ui
