#pragma once

// Macro actions written the way tests read them: a key going down or up, then a wait.

#include "protocol/macro_records.h"

namespace vantrel::test {

inline MacroAction down(int code, int delay) {
    return {1, delay, code};
}
inline MacroAction up(int code, int delay) {
    return {0, delay, code};
}

// Key codes the macro tests press.
inline constexpr int kMacroCodeA = 4;
inline constexpr int kMacroCodeB = 5;
inline constexpr int kMacroLeftShift = 225;
inline constexpr int kMacroRightCtrl = 228;

} // namespace vantrel::test
