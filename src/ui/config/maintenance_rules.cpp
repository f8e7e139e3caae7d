/*
 * Derives both sleep lists from ThreeModeStore::kSleepChoices, so a time added there appears in
 * each.
 */
#include "ui/config/maintenance_rules.h"

#include "features/settings/three_mode_store.h"

namespace vantrel::ui {

std::vector<SleepChoice> wirelessSleepChoices() {
    std::vector<SleepChoice> choices;
    for (const int minutes : ThreeModeStore::kSleepChoices)
        choices.push_back({QStringLiteral("messages.sleep_%1min").arg(minutes), minutes});
    return choices;
}

std::vector<SleepChoice> keyboardSleepChoices() {
    std::vector<SleepChoice> choices = wirelessSleepChoices();
    // Appended last, so "never" follows the timed entries, whose order stays that of the store.
    choices.push_back({QStringLiteral("messages.sleep_never"), 0});
    return choices;
}

} // namespace vantrel::ui
