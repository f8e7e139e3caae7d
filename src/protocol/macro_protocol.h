#pragma once

// Messages of the Macro command class (7): slot headers and pages of 32-bit action words.

#include "protocol/answer_match.h"
#include "protocol/frame.h"
#include "protocol/macro_records.h"

#include <cstdint>
#include <vector>

namespace vantrel::macroProtocol {

inline constexpr int kActionsPerPage = 15;
inline constexpr int kMaxDelay = 32767; // 15 bits of the action word
inline constexpr int kMaxKeyCode = 0xFFFF;
inline constexpr int kLastPlayMode = 5;   // `MacroPlayMode` runs 0-5
inline constexpr int kHoldRepeat = 65535; // `repNum` of the hold modes 4 and 5
// The page number is one byte, so a macro occupies at most 256 pages of 15 actions.
inline constexpr int kMaxPages = 256;
inline constexpr int kMaxMacroActions = kMaxPages * kActionsPerPage;
// Slots and action budget of all macros together when the keyboard cannot be asked for them.
inline constexpr int kDefaultMacroSlots = 16;
inline constexpr int kDefaultMacroActionBudget = 960;

// Refusals of the action packing, shown to the user as they stand.
inline constexpr const char* kDelayTooLarge = "Delay 超过最大值 32767";
inline constexpr const char* kKeyCodeTooLarge = "Keycode 超过最大值 0xFFFF";

// Bit 31 status (any status other than 1 packs as key up), bits 16-30 delay, bits 0-15 key code.
// A delay above 32767 or a key code above 65535 throws Error with the texts above.
std::uint32_t packMacroAction(const MacroAction& action);
MacroAction unpackMacroAction(std::uint32_t word);

// Pages a macro of `actNum` actions occupies: ceil(actNum / 15).
int macroPageCount(int actNum);
// Refuses (Error, BadAnswer) a header that claims more actions than `room` (what one macro can
// hold, or what is left of the keyboard's action budget), before any of its pages is read.
void checkMacroLength(const MacroModeRecord& header, int room);

// GetMacroMode request for one slot; SetMacroMode writes a whole header. Both are answered by
// the header as stored.
Frame macroMode(int macroId);
Frame setMacroMode(const MacroModeRecord& header);
MacroModeRecord macroModeRecData(const Bytes& answer);

// GetMacro request for page `offset`; SetMacro writes at most 15 actions into one page (unused
// words zero). Both are answered by the page as stored.
Frame macroData(int macroId, int offset);
Frame setMacroData(int macroId, int offset, const std::vector<MacroAction>& actions);
// Every page of an action list, page 0 first; an empty list is no page. All actions are packed
// before any frame is returned, so a refused action leaves nothing half built.
std::vector<Frame> setMacroPages(int macroId, const std::vector<MacroAction>& actions);
MacroPage macroRecData(const Bytes& answer);

// What the answers repeat besides class and sub-command: the macro slot, and the page number of
// a page.
AnswerRules answerRules();

} // namespace vantrel::macroProtocol
