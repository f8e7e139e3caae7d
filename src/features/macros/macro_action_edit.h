#pragma once

// What Save in the action edit dialog does with the fields: the action it gives, or why it is
// refused.

#include "protocol/macro_records.h"

#include <QString>
#include <optional>

namespace vantrel {

enum class ActionEditRefusal { None, Incomplete, TooLong, TooShort };

struct ActionEditForm {
    bool keyFieldEmpty = true;
    // The code of the key typed into the key field (0 for one the code table lacks); none when
    // no key was typed, which keeps the action's code.
    std::optional<int> typedCode;
    int status = 0;
    QString timeText;
};

struct ActionEditOutcome {
    ActionEditRefusal refusal = ActionEditRefusal::None;
    MacroAction action; // meaningful when not refused
};

ActionEditOutcome saveActionEdit(const MacroAction& old, const ActionEditForm& form);

// The repeat field's value when it is left: empty, not a number or below 1 gives 1, a fraction
// is rounded down, above 9999 gives 9999.
inline constexpr int kMaxRepeatCount = 9999;
int cleanRepeatCount(const QString& text);
// The repeat count a header shows: 0 and the hold modes' 65535 show as 1.
int shownRepeatCount(int repNum);
// The header's `repNum` for a mode: 65535 for the hold modes 4 and 5, else `repeat`.
int repeatForMode(int mode, int repeat);

} // namespace vantrel
