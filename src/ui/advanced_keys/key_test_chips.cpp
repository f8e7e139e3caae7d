/*
 * Keeps the list of chips from key-down to removal. A key-down adds or renews a chip; a key-up
 * removes it at once or after a delay, and a self-renewing timer drops chips that have grown old.
 * The timers belong to m_flows, so delayed removal works only between start() and stop().
 */
#include "ui/advanced_keys/key_test_chips.h"

#include <algorithm>

namespace vantrel::ui {

bool KeyTestChips::isSuppressed(const QString& name) {
    static const QStringList kNames = {QStringLiteral("Meta"),    QStringLiteral("Win"),
                                       QStringLiteral("Command"), QStringLiteral("Alt"),
                                       QStringLiteral("Control"), QStringLiteral("Shift"),
                                       QStringLiteral("Tab"),     QStringLiteral("Escape")};
    if (kNames.contains(name))
        return true;
    // A lone "F" is the letter key, so a function key needs at least two characters: "F5" parses
    // to 5 and matches, "F13" gives 13 and does not.
    if (name.size() < 2 || name.front() != QLatin1Char('F'))
        return false;
    bool number = false;
    const int n = name.mid(1).toInt(&number);
    return number && n >= 1 && n <= 12;
}

QString KeyTestChips::chipText(const QString& name) {
    if (name == QLatin1String("Meta"))
        return QStringLiteral("Win");
    // The space bar's name is a space: the chip would look empty.
    if (name == QLatin1String(" "))
        return QStringLiteral("Space");
    return name;
}

void KeyTestChips::start() {
    // A second start would otherwise set a second clean-up cycle running beside the first.
    if (m_running)
        return;
    m_running = true;
    m_flows.reopen();
    m_flows.schedule(m_clock, kCleanUpEveryMs, [this] { cleanUp(); });
}

void KeyTestChips::stop() {
    // The chips themselves stay; after a restart the clean-up removes those that are too old.
    m_running = false;
    m_flows.cancel();
}

// The pointer leads into the vector and is valid only until a chip is added or removed.
KeyTestChip* KeyTestChips::find(const QString& name) {
    const auto it = std::find_if(m_chips.begin(), m_chips.end(),
                                 [&](const KeyTestChip& chip) { return chip.name == name; });
    return it == m_chips.end() ? nullptr : &*it;
}

bool KeyTestChips::keyDown(const QString& name) {
    const qint64 now = m_clock.nowMs();
    if (KeyTestChip* chip = find(name)) {
        chip->pressed = true;
        chip->timestamp = now;
    } else {
        m_chips.push_back({m_nextId++, name, true, now, 0});
    }
    changed();
    return isSuppressed(name);
}

void KeyTestChips::keyUp(const QString& name) {
    KeyTestChip* chip = find(name);
    // The chip may be missing: the key went down before the card was listening, or the clean-up
    // took the chip while the key was held.
    if (!chip)
        return;
    chip->pressed = false;
    chip->releasedAt = m_clock.nowMs();
    if (isSuppressed(name)) {
        remove(name);
        return;
    }
    // The name is captured by value, because by then a chip pointer could be stale.
    m_flows.schedule(m_clock, kReleaseLingerMs, [this, name] { removeIfStillReleased(name); });
    changed();
}

void KeyTestChips::removeIfStillReleased(const QString& name) {
    // A chip pressed again, or released again later, is left to its own latest release.
    const KeyTestChip* chip = find(name);
    // Released at 1000 and again at 1300, a chip survives the first timer at 1500 (only 200 ms)
    // and goes with the second at 1800.
    if (chip && !chip->pressed && m_clock.nowMs() - chip->releasedAt >= kReleaseLingerMs)
        remove(name);
}

void KeyTestChips::remove(const QString& name) {
    std::erase_if(m_chips, [&](const KeyTestChip& chip) { return chip.name == name; });
    changed();
}

void KeyTestChips::cleanUp() {
    const qint64 now = m_clock.nowMs();
    // With clean-ups at 4000, 6000 and 8000, a key last pressed at 1000 is exactly 5000 ms old at
    // 6000, stays, and goes at 8000.
    const auto removed = std::erase_if(
        m_chips, [now](const KeyTestChip& chip) { return now - chip.timestamp > kStaleAfterMs; });
    if (removed > 0)
        changed();
    if (m_running)
        m_flows.schedule(m_clock, kCleanUpEveryMs, [this] { cleanUp(); });
}

void KeyTestChips::changed() {
    if (onChange)
        onChange();
}

} // namespace vantrel::ui
