#pragma once

#include <vector>

namespace vantrel {

// The header of one macro slot (answer of GetMacroMode and SetMacroMode).
struct MacroModeRecord {
    int macroId = 0;    // slot number
    bool valid = false; // the slot holds a macro (the byte is exactly 1)
    int actNum = 0;     // number of actions
    int repNum = 0;     // repeat count; 65535 for the hold modes
    int mode = 0;       // `MacroPlayMode` 0-5

    bool operator==(const MacroModeRecord&) const = default;
};

// One step of a macro: a key going down or up, then a wait before the next step.
struct MacroAction {
    int status = 0;  // 1 key down, 0 key up
    int delay = 0;   // milliseconds after this action, 0-32767
    int keyCode = 0; // 16-bit key code

    bool operator==(const MacroAction&) const = default;
};

// One page of a macro's actions (answer of GetMacro and SetMacro).
struct MacroPage {
    int macroId = 0;
    int offset = 0;                  // page number; page p holds actions 15p to 15p + 14
    std::vector<MacroAction> macros; // all 15 words of the page, unused ones all zero

    bool operator==(const MacroPage&) const = default;
};

} // namespace vantrel
