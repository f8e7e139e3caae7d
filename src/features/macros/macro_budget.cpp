/*
 * Counts the actions that the macros claim in their headers against one shared budget, and picks
 * out the actions of a slot worth showing. Negative header counts are taken as 0 throughout.
 */
#include "features/macros/macro_budget.h"

#include "features/macros/macro_store.h"
#include "protocol/macro_protocol.h"

#include <algorithm>

namespace vantrel {

int macroActionBudget(int macroNumber) {
    return macroNumber > 0 ? macroNumber : macroProtocol::kDefaultMacroActionBudget;
}

int macroActionsInUse(const std::vector<MacroSlot>& macros) {
    int sum = 0;
    for (const MacroSlot& slot : macros)
        sum += std::max(slot.header.actNum, 0);
    return sum;
}

bool fitsMacroBudget(const std::vector<MacroSlot>& macros, int macroId, int newLength,
                     int macroNumber) {
    int others = 0;
    for (const MacroSlot& slot : macros)
        if (slot.header.macroId != macroId)
            others += std::max(slot.header.actNum, 0);
    // With a budget of 960 and 900 actions in the other slots, a length of 60 fits and 61 does
    // not.
    return others + newLength <= macroActionBudget(macroNumber);
}

std::string macroBudgetRefusal(int macroNumber) {
    return "The macros together may hold at most " +
           std::to_string(macroActionBudget(macroNumber)) +
           " actions; delete some macro actions first.";
}

bool isBlankAction(const MacroAction& action) {
    return action.keyCode == 0 && action.status == 0 && action.delay == 0;
}

std::vector<MacroAction> editableActions(const std::vector<MacroAction>& actions, int actNum) {
    std::vector<MacroAction> shown;
    // A negative count is raised to 0 first; converted directly it would become a huge size.
    const std::size_t count = std::min(actions.size(), std::size_t(std::max(actNum, 0)));
    for (std::size_t i = 0; i < count; ++i)
        if (!isBlankAction(actions[i]))
            shown.push_back(actions[i]);
    return shown;
}

} // namespace vantrel
