/*
 * Converts macros between action lists and the frames that store them on the keyboard. A macro has
 * a header message (valid flag, action count, repeat count, play mode) and pages of fifteen
 * actions, each action packed into one 32-bit little-endian word. Builders grow from `head`
 * through `pageHead` to `pageFrame`, with `packPage` supplying the words; the decoders reverse the
 * same layout after a length check. Reading a macro takes its header first, because a page answer
 * does not say how many of its slots are used.
 */
#include "protocol/macro_protocol.h"

#include "protocol/enums.h"
#include "protocol/error.h"

#include <cstddef>
#include <string>

namespace vantrel::macroProtocol {

using enums::MacroCommand;
namespace {

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kSubCommandOffset = 1;
constexpr std::size_t kMacroIdOffset = 2;

// Header request and answer.
constexpr std::size_t kValidOffset = 3;
// The two counts are 16-bit little-endian words in bytes 4-5 and 6-7, which is why the offsets
// step by two.
constexpr std::size_t kActNumOffset = 4;
constexpr std::size_t kRepNumOffset = 6;
constexpr std::size_t kModeOffset = 8;
constexpr std::size_t kHeaderEnd = kModeOffset + 1;

// Page request and answer.
constexpr std::size_t kPageOffset = 3;
constexpr std::size_t kActionsOffset = 4;
constexpr std::size_t kActionSize = 4;
constexpr std::size_t kPageEnd = kActionsOffset + kActionsPerPage * kActionSize;
// Ties the page size to the frame: 4 header bytes plus 15 * 4 action bytes make 64. Raising the
// actions per page would run past the frame, and this stops the build instead.
static_assert(kPageEnd == kFrameSize, "a full page fills the frame");

// Layout of an action word: bit 31 is key down, bits 30-16 the delay, bits 15-0 the key code.
constexpr std::uint32_t kStatusBit = 0x8000'0000U;
constexpr int kDelayShift = 16;
constexpr std::uint32_t kDelayMask = 0x7FFF;
constexpr std::uint32_t kKeyCodeMask = 0xFFFF;
constexpr int kKeyDown = 1;

constexpr int kMaxByte = 0xFF;
constexpr int kMaxWord = 0xFFFF;

// Both bounds are inclusive. Run it before a narrowing cast, since a value that has already
// wrapped looks valid.
int checked(int value, int low, int high, const std::string& what) {
    if (value < low || value > high)
        throw Error(ErrorKind::BadInput, "macro: " + what + " " + std::to_string(value) +
                                             " is outside " + std::to_string(low) + ".." +
                                             std::to_string(high));
    return value;
}

// Stores the low byte first, so 300 becomes 2C 01. Without the check, 70000 would wrap silently to
// 4464.
void putWord(Frame& frame, std::size_t offset, int value, const std::string& what) {
    const auto bytes = toLe16(static_cast<std::uint16_t>(checked(value, 0, kMaxWord, what)));
    frame[offset] = bytes[0];
    frame[offset + 1] = bytes[1];
}

Frame head(MacroCommand command, int macroId) {
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::Macro));
    frame[kSubCommandOffset] = lowByte(valueOf(command));
    frame[kMacroIdOffset] = lowByte(checked(macroId, 0, kMaxByte, "slot"));
    return frame;
}

// `offset` is a page number, not a byte or action position: page 1 begins with action 15.
Frame pageHead(MacroCommand command, int macroId, int offset) {
    Frame frame = head(command, macroId);
    frame[kPageOffset] = lowByte(checked(offset, 0, kMaxByte, "page number"));
    return frame;
}

using PackedPage = std::vector<std::uint32_t>;

// Packs up to fifteen actions starting at index `first`. With 20 actions, `first` 15 gives five
// words; a start at or past the end gives none.
PackedPage packPage(const std::vector<MacroAction>& actions, std::size_t first) {
    PackedPage words;
    for (std::size_t i = first; i < actions.size() && i < first + kActionsPerPage; ++i)
        words.push_back(packMacroAction(actions[i]));
    return words;
}

// Expects no more than fifteen words, which `packPage` guarantees. Slots without a word keep the
// zeros from `head`.
Frame pageFrame(int macroId, int offset, const PackedPage& words) {
    Frame frame = pageHead(MacroCommand::SetMacro, macroId, offset);
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto bytes = toLe32(words[k]);
        for (std::size_t b = 0; b < kActionSize; ++b)
            frame[kActionsOffset + k * kActionSize + b] = bytes[b];
    }
    return frame;
}

} // namespace

// Key down with delay 20 and key code 4 packs to 0x80140004. A status other than 1 is packed as
// key up.
std::uint32_t packMacroAction(const MacroAction& action) {
    if (action.delay > kMaxDelay)
        throw Error(ErrorKind::BadInput, kDelayTooLarge);
    if (action.keyCode > kMaxKeyCode)
        throw Error(ErrorKind::BadInput, kKeyCodeTooLarge);
    // Values above the limits have already thrown with their own messages, so these two checks
    // catch negatives. A delay of -1 would otherwise shift ones into bit 31 and turn the action
    // into a key down.
    checked(action.delay, 0, kMaxDelay, "action delay");
    checked(action.keyCode, 0, kMaxKeyCode, "action key code");
    const std::uint32_t status = action.status == kKeyDown ? kStatusBit : 0U;
    return status | (static_cast<std::uint32_t>(action.delay) << kDelayShift) |
           (static_cast<std::uint32_t>(action.keyCode) & kKeyCodeMask);
}

MacroAction unpackMacroAction(std::uint32_t word) {
    // The delay mask is applied after the shift to strip the status bit, which would otherwise add
    // 32768 to the delay of a key-down action.
    return MacroAction{(word & kStatusBit) != 0 ? kKeyDown : 0,
                       static_cast<int>((word >> kDelayShift) & kDelayMask),
                       static_cast<int>(word & kKeyCodeMask)};
}

int macroPageCount(int actNum) {
    // Rounds up: 15 actions take one page, 16 take two. An empty or negative count takes none.
    return actNum <= 0 ? 0 : (actNum + kActionsPerPage - 1) / kActionsPerPage;
}

// Compares the count the keyboard reported with the room the caller allows; a macro of exactly
// `room` actions passes. The kind is BadAnswer because the number came from the device, not from
// the caller.
void checkMacroLength(const MacroModeRecord& header, int room) {
    if (header.actNum > room)
        throw Error(ErrorKind::BadAnswer,
                    "the keyboard says macro " + std::to_string(header.macroId) + " holds " +
                        std::to_string(header.actNum) + " actions, more than the " +
                        std::to_string(room) + " it has room for");
}

Frame macroMode(int macroId) {
    return head(MacroCommand::GetMacroMode, macroId);
}

Frame setMacroMode(const MacroModeRecord& header) {
    Frame frame = head(MacroCommand::SetMacroMode, header.macroId);
    frame[kValidOffset] = header.valid ? 1 : 0;
    putWord(frame, kActNumOffset, header.actNum, "action count");
    putWord(frame, kRepNumOffset, header.repNum, "repeat count");
    frame[kModeOffset] = lowByte(checked(header.mode, 0, kLastPlayMode, "play mode"));
    return frame;
}

MacroModeRecord macroModeRecData(const Bytes& answer) {
    requireLength(answer, kHeaderEnd);
    // Just the value 1 reads as valid, matching what `setMacroMode` writes; other nonzero bytes
    // read as not valid.
    return MacroModeRecord{answer[kMacroIdOffset], answer[kValidOffset] == 1,
                           fromLe16(answer[kActNumOffset], answer[kActNumOffset + 1]),
                           fromLe16(answer[kRepNumOffset], answer[kRepNumOffset + 1]),
                           answer[kModeOffset]};
}

Frame macroData(int macroId, int offset) {
    return pageHead(MacroCommand::GetMacro, macroId, offset);
}

Frame setMacroData(int macroId, int offset, const std::vector<MacroAction>& actions) {
    // Needed because `packPage` stops at fifteen, so a longer list would lose its tail without an
    // error.
    if (actions.size() > static_cast<std::size_t>(kActionsPerPage))
        throw Error(ErrorKind::BadInput, "macro: a page holds at most 15 actions, not " +
                                             std::to_string(actions.size()));
    return pageFrame(macroId, offset, packPage(actions, 0));
}

std::vector<Frame> setMacroPages(int macroId, const std::vector<MacroAction>& actions) {
    const int pageCount = macroPageCount(static_cast<int>(actions.size()));
    // Page numbers must fit one byte, so 256 pages or 3840 actions are the limit. The lower bound
    // is -1 because an empty list has no pages; it passes and returns no frames.
    checked(pageCount - 1, -1, kMaxByte, "last page number");
    std::vector<PackedPage> pages;
    // Packs the whole macro before building frames. An invalid action on any page throws, so the
    // caller receives the complete set or nothing.
    for (int p = 0; p < pageCount; ++p)
        pages.push_back(packPage(actions, static_cast<std::size_t>(p) * kActionsPerPage));
    std::vector<Frame> frames;
    for (int p = 0; p < pageCount; ++p)
        frames.push_back(pageFrame(macroId, p, pages[static_cast<std::size_t>(p)]));
    return frames;
}

// Returns all fifteen slots of the page, with unused zero slots decoding as key-up actions without
// delay or key code. The header's `actNum` is needed to cut the list to its real length.
MacroPage macroRecData(const Bytes& answer) {
    requireLength(answer, kPageEnd);
    MacroPage page{answer[kMacroIdOffset], answer[kPageOffset], {}};
    for (std::size_t k = 0; k < static_cast<std::size_t>(kActionsPerPage); ++k) {
        const std::size_t at = kActionsOffset + k * kActionSize;
        page.macros.push_back(unpackMacroAction(
            fromLe32(answer[at], answer[at + 1], answer[at + 2], answer[at + 3])));
    }
    return page;
}

AnswerRules answerRules() {
    constexpr AnswerMatch header = AnswerMatch::classAndCommand().andEchoing({kMacroIdOffset});
    // Extends the header rule with the page byte, so while one slot is read page by page, the
    // answer for page 2 does not match a request for page 3.
    constexpr AnswerMatch page = header.andEchoing({kPageOffset});
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(MacroCommand::GetMacroMode)), {}, header},
        {lowByte(valueOf(MacroCommand::SetMacroMode)), {}, header},
        {lowByte(valueOf(MacroCommand::GetMacro)), {}, page},
        {lowByte(valueOf(MacroCommand::SetMacro)), {}, page},
    };
    return rules;
}

} // namespace vantrel::macroProtocol
