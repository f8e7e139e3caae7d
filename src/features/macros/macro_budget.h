#pragma once

// The action budget all macros share: a macro is written only when every slot's actions together
// stay within what the keyboard can hold.

#include "protocol/macro_records.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel {

struct MacroSlot;

// The budget in force: `macroNumber` as the keyboard reported it, or the default when it did
// not (0).
int macroActionBudget(int macroNumber);

// The actions all macros hold together, by their headers.
int macroActionsInUse(const std::vector<MacroSlot>& macros);

// Whether slot `macroId` may hold `newLength` actions. The slot's own previous length is
// deducted first, so a macro edited in place never fails for room it already holds.
bool fitsMacroBudget(const std::vector<MacroSlot>& macros, int macroId, int newLength,
                     int macroNumber);

// The refusal shown when a macro does not fit: the budget is named and the way out given.
std::string macroBudgetRefusal(int macroNumber);

// The actions of a slot as the editor shows them: the header's count at most, without the
// all-zero words (key 0 up, no delay) that pad the last page.
std::vector<MacroAction> editableActions(const std::vector<MacroAction>& actions, int actNum);
bool isBlankAction(const MacroAction& action);

} // namespace vantrel
