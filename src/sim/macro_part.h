#pragma once

#include "protocol/macro_records.h"
#include "sim/command_part.h"
#include "sim/keyboard_state.h"

#include <map>
#include <vector>

namespace vantrel::sim {

// Class Macro: the model's macro slots, kept per profile, each a header and pages of 15 actions.
// The header's action count says how many pages the slot holds; all slots of a profile share the
// model's action budget. Requests the keyboard cannot honour (a slot beyond the slot count, a
// header that would exceed the budget or names an unknown play mode, a page beyond the header's
// pages) are answered with the request echoed and change nothing.
class MacroPart final : public CommandPart {
public:
    // Registers the part's factory reset (scopes All and Macro) with the shared state.
    explicit MacroPart(KeyboardState& state);

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    // Every slot of every profile becomes empty.
    void resetToFactory();

private:
    struct Slot {
        MacroModeRecord header;
        std::vector<MacroAction> actions; // every word of the header's pages
    };
    using Slots = std::map<int, Slot>; // by slot number; a slot never written is empty

    static Slot slotOf(const Slots& slots, int macroId);
    static Frame setHeader(const Frame& request, Slots& slots, int budget);
    static Frame readPage(const Frame& request, const Slots& slots);
    static Frame setPage(const Frame& request, Slots& slots);

    std::map<int, Slots> m_profiles;
};

} // namespace vantrel::sim
