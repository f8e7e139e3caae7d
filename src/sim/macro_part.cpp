#include "sim/macro_part.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/macro_protocol.h"
#include "sim/keyboard_context.h"

#include <algorithm>

namespace vantrel::sim {

namespace mp = macroProtocol;

namespace {

constexpr int kGetMacroMode = valueOf(enums::MacroCommand::GetMacroMode);
constexpr int kSetMacroMode = valueOf(enums::MacroCommand::SetMacroMode);
constexpr int kGetMacro = valueOf(enums::MacroCommand::GetMacro);
constexpr int kSetMacro = valueOf(enums::MacroCommand::SetMacro);

constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kSubCommandOffset = 1;
constexpr std::size_t kMacroIdOffset = 2;
constexpr std::size_t kPageOffset = 3; // page requests

constexpr auto kPageSize = static_cast<std::size_t>(mp::kActionsPerPage);

// A frame built by the codec as a request, turned into the answer to `request` (bytes 0-1 echo
// the request; the codec writes the set command there).
Frame answering(const Frame& request, Frame answer) {
    answer[kClassOffset] = request[kClassOffset];
    answer[kSubCommandOffset] = request[kSubCommandOffset];
    return answer;
}

// Throws Error for a play mode the keyboard does not know.
Frame headerAnswer(const Frame& request, const MacroModeRecord& header) {
    return answering(request, mp::setMacroMode(header));
}

Frame pageAnswer(const Frame& request, int macroId, int page,
                 const std::vector<MacroAction>& actions) {
    return answering(request, mp::setMacroData(macroId, page, actions));
}

// The actions of page `page`; none past the end.
std::vector<MacroAction> pageOf(const std::vector<MacroAction>& actions, int page) {
    const std::size_t first = static_cast<std::size_t>(page) * kPageSize;
    if (first >= actions.size())
        return {};
    const auto begin = actions.begin() + static_cast<std::ptrdiff_t>(first);
    return {begin,
            begin + static_cast<std::ptrdiff_t>(std::min(kPageSize, actions.size() - first))};
}

} // namespace

MacroPart::MacroPart(KeyboardState& state) {
    state.resetListeners[commandClass()] = [this](int scope) {
        if (scope == valueOf(enums::RestoreScope::All) ||
            scope == valueOf(enums::RestoreScope::Macro))
            resetToFactory();
    };
}

int MacroPart::commandClass() const {
    return valueOf(enums::CommandClass::Macro);
}

std::vector<Frame> MacroPart::handle(const Frame& request, KeyboardContext& ctx) {
    const int subCommand = request[kSubCommandOffset];
    if (!fromValue<enums::MacroCommand>(subCommand))
        return {echoFrame(request)};
    const KeyFacts& facts = ctx.model().keys;
    const int macroId = request[kMacroIdOffset];
    if (macroId >= facts.macroSlotCount)
        return {request};
    Slots& slots = m_profiles[ctx.state().profileSlot];
    try {
        switch (subCommand) {
        case kGetMacroMode:
            return {headerAnswer(request, slotOf(slots, macroId).header)};
        case kSetMacroMode:
            return {setHeader(request, slots, facts.macroActionBudget)};
        case kGetMacro:
            return {readPage(request, slots)};
        case kSetMacro:
            return {setPage(request, slots)};
        default:
            return {echoFrame(request)};
        }
    } catch (const Error&) {
        // A header the codec refuses (an unknown play mode); nothing was stored.
        return {request};
    }
}

void MacroPart::resetToFactory() {
    m_profiles.clear();
}

MacroPart::Slot MacroPart::slotOf(const Slots& slots, int macroId) {
    const auto it = slots.find(macroId);
    if (it != slots.end())
        return it->second;
    Slot empty;
    empty.header.macroId = macroId;
    return empty;
}

Frame MacroPart::setHeader(const Frame& request, Slots& slots, int budget) {
    const MacroModeRecord header = mp::macroModeRecData(toBytes(request));
    int otherSlotsActions = 0;
    for (const auto& [macroId, slot] : slots)
        if (macroId != header.macroId)
            otherSlotsActions += slot.header.actNum;
    if (otherSlotsActions + header.actNum > budget)
        return request;
    const Frame answer = headerAnswer(request, header);
    Slot& slot = slots[header.macroId];
    slot.header = header;
    // Actions already stored stay as far as the new page count reaches; new pages start empty.
    slot.actions.resize(static_cast<std::size_t>(mp::macroPageCount(header.actNum)) * kPageSize);
    return answer;
}

Frame MacroPart::readPage(const Frame& request, const Slots& slots) {
    const int macroId = request[kMacroIdOffset];
    const int page = request[kPageOffset];
    // A page beyond the slot's pages reads as empty words.
    return pageAnswer(request, macroId, page, pageOf(slotOf(slots, macroId).actions, page));
}

Frame MacroPart::setPage(const Frame& request, Slots& slots) {
    const MacroPage page = mp::macroRecData(toBytes(request));
    const auto it = slots.find(page.macroId);
    // The header's action count reserves the pages; others have no room in the budget.
    if (it == slots.end() || page.offset >= mp::macroPageCount(it->second.header.actNum))
        return request;
    const Frame answer = pageAnswer(request, page.macroId, page.offset, page.macros);
    std::copy(page.macros.begin(), page.macros.end(),
              it->second.actions.begin() +
                  static_cast<std::ptrdiff_t>(static_cast<std::size_t>(page.offset) * kPageSize));
    return answer;
}

} // namespace vantrel::sim
