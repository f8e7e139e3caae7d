/*
 * Builds the gamepad read and setting requests as zero-filled frames that start with a class byte
 * and a command byte, and turns the state answer back into a HandleState. A read request needs no
 * more than those two bytes, while a setting also carries a style in byte 2. Nothing is kept
 * between calls, so sending a frame and handing its answer to the decoder is left to the caller.
 */
#include "protocol/handle_protocol.h"

#include "protocol/answer_words.h"
#include "protocol/enums.h"

#include <cstddef>

namespace vantrel::handleProtocol {

using enums::HandleCommand;

namespace {

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kCommandOffset = 1;
constexpr std::size_t kStyleOffset = 2; // the setting request's style, 0 to switch off

// Gamepad state answer.
constexpr std::size_t kFlagsOffset = 2;
// The flag byte is tested bit by bit: 0x81 means "Xbox" support with gamepad mode on and no
// classic support.
constexpr std::uint8_t kXboxSupportedBit = 1U << 0;
constexpr std::uint8_t kNormalSupportedBit = 1U << 1;
constexpr std::uint8_t kEnabledBit = 1U << 7;
constexpr std::size_t kModeOffset = 3;
constexpr std::size_t kXVidOffset = 4; // each id 16 bits, little-endian
constexpr std::size_t kXPidOffset = 6;
constexpr std::size_t kNVidOffset = 8;
constexpr std::size_t kNPidOffset = 10;
constexpr std::size_t kStateLength = 12;

Frame header(HandleCommand command) {
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::Handle));
    frame[kCommandOffset] = lowByte(valueOf(command));
    return frame;
}

} // namespace

Frame getKeyboardMode() {
    return header(HandleCommand::Read);
}

HandleState getKeyboardModeData(const Bytes& answer) {
    // Checked first because the flag and mode bytes are indexed directly; the last id ends at byte
    // 11.
    requireLength(answer, kStateLength);
    const std::uint8_t flags = answer[kFlagsOffset];
    HandleState state;
    state.xboxSupported = (flags & kXboxSupportedBit) != 0;
    state.normalSupported = (flags & kNormalSupportedBit) != 0;
    state.handleEnabled = (flags & kEnabledBit) != 0;
    state.mode = answer[kModeOffset];
    state.xVid = le16At(answer, kXVidOffset);
    state.xPid = le16At(answer, kXPidOffset);
    state.nVid = le16At(answer, kNVidOffset);
    state.nPid = le16At(answer, kNPidOffset);
    return state;
}

Frame openHandleMode(int style) {
    Frame frame = header(HandleCommand::Setting);
    // Style 3, for example, is not known, so the Close value goes into the frame instead of the
    // number passed in.
    const bool known = style == kHandleStyleXbox || style == kHandleStyleClassic;
    frame[kStyleOffset] = lowByte(known ? style : valueOf(enums::HandleSwitch::Close));
    return frame;
}

Frame closeHandleMode() {
    Frame frame = header(HandleCommand::Setting);
    frame[kStyleOffset] = lowByte(valueOf(enums::HandleSwitch::Close));
    return frame;
}

AnswerRules answerRules() {
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(HandleCommand::Setting)), {}, AnswerMatch::byArrival()},
    };
    return rules;
}

} // namespace vantrel::handleProtocol
