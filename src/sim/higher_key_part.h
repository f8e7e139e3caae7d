#pragma once

#include "protocol/higher_key_records.h"
#include "sim/command_part.h"
#include "sim/keyboard_state.h"

#include <map>
#include <optional>
#include <utility>

namespace vantrel::sim {

// Class HigherKey: at most one advanced function per key position, kept per profile. A pair
// (SOCD, RS) is two records, one at each of its keys, each written by its own frame; writing
// NONE removes a position's record. Positions off the 6 x 21 grid and records the keyboard
// cannot hold (unknown type, a pair partner off the grid or equal to the key itself) are
// answered with the request echoed and change nothing.
class HigherKeyPart final : public CommandPart {
public:
    // Registers the part's factory reset (scopes All and HigherKey) with the shared state.
    explicit HigherKeyPart(KeyboardState& state);

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    // The record stored at a position of a profile, as the keyboard reports it; nothing when the
    // position has no advanced function.
    std::optional<HigherKeyRecord> recordAt(int profile, int row, int col) const;
    // Every profile loses every advanced function.
    void resetToFactory();

private:
    using Position = std::pair<int, int>;
    using Records = std::map<Position, HigherKeyRecord>;

    Frame read(const Frame& request, int profile) const;
    Frame write(const Frame& request, int profile);

    std::map<int, Records> m_profiles;
};

} // namespace vantrel::sim
