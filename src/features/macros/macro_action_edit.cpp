/*
 * Turns what was typed in the macro editor into values a macro can hold: an edited action or the
 * reason it is refused, and repeat counts kept within range.
 */
#include "features/macros/macro_action_edit.h"

#include "protocol/macro_protocol.h"

#include <algorithm>

namespace vantrel {

ActionEditOutcome saveActionEdit(const MacroAction& old, const ActionEditForm& form) {
    bool isNumber = false;
    const qlonglong time = form.timeText.trimmed().toLongLong(&isNumber);
    // The order decides the reason: -5 is Incomplete, while 0 or text that is no number falls
    // through to TooShort.
    if (form.keyFieldEmpty || (isNumber && time < 0))
        return {ActionEditRefusal::Incomplete, {}};
    if (isNumber && time > macroProtocol::kMaxDelay)
        return {ActionEditRefusal::TooLong, {}};
    if (!isNumber || time < 1)
        return {ActionEditRefusal::TooShort, {}};
    return {ActionEditRefusal::None,
            MacroAction{form.status == 1 ? 1 : 0, int(time), form.typedCode.value_or(old.keyCode)}};
}

int cleanRepeatCount(const QString& text) {
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    // Written as a negation so that NaN, which fails every comparison, also gives 1.
    if (!isNumber || !(value >= 1))
        return 1;
    // Capped before the cast, since converting a double too large for int is undefined.
    if (value > kMaxRepeatCount)
        return kMaxRepeatCount;
    return int(value);
}

int shownRepeatCount(int repNum) {
    if (repNum <= 0 || repNum == macroProtocol::kHoldRepeat)
        return 1;
    return std::min(repNum, kMaxRepeatCount);
}

int repeatForMode(int mode, int repeat) {
    constexpr int kFirstHoldMode = 4;
    return mode >= kFirstHoldMode ? macroProtocol::kHoldRepeat : repeat;
}

} // namespace vantrel
