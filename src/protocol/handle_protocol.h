#pragma once

// Messages of the Handle command class (class 16): reading the gamepad state and switching
// gamepad mode on (with a style) or off. Builders are named after the operations of
// `handleController`.

#include "protocol/answer_match.h"
#include "protocol/frame.h"
#include "protocol/handle_records.h"

namespace vantrel::handleProtocol {

Frame getKeyboardMode();
// Throws Error for an answer shorter than the state's 12 bytes.
HandleState getKeyboardModeData(const Bytes& answer);

// Style 1 ("Xbox") or 2 (classic); any other style writes 0, which switches the mode off.
Frame openHandleMode(int style);
Frame closeHandleMode();

// The answer to a mode setting is not decoded: the first report after the write is taken.
AnswerRules answerRules();

} // namespace vantrel::handleProtocol
