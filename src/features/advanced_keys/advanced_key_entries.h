#pragma once

// The advanced functions read for one key position: one entry per type, as the key map keeps
// them, and the type in force.

#include "protocol/higher_key_records.h"

#include <array>
#include <optional>
#include <variant>

namespace vantrel {

inline constexpr int kHigherKeyTypeCount = 8; // NONE and the seven types

// One advanced function as read for a position, with the key's own code in the layer read.
struct AdvancedKeyEntry {
    int keyValue = 0;
    HigherKeyRecord record;
    bool operator==(const AdvancedKeyEntry&) const = default;
};

// A key keeps the entry of every type read for it (configuration export needs them); only the
// entry of `advancedType` counts, an entry of a type the key no longer has lingers and is
// ignored.
struct AdvancedKeys {
    int advancedType = 0; // the `HigherKeyMode` number 1-7, 0 when the key has none
    std::array<std::optional<AdvancedKeyEntry>, kHigherKeyTypeCount> entries{}; // by type number

    // The function in force; null when the key has none.
    const HigherKeyRecord* current() const {
        if (advancedType <= 0 || advancedType >= kHigherKeyTypeCount)
            return nullptr;
        const auto& entry = entries[std::size_t(advancedType)];
        return entry ? &entry->record : nullptr;
    }
    bool has_value() const { return current() != nullptr; }
    explicit operator bool() const { return has_value(); }
    // The body of the function in force when it is of type `Body`.
    template <class Body> const Body* currentAs() const {
        const HigherKeyRecord* record = current();
        return record ? std::get_if<Body>(&record->data) : nullptr;
    }
    // The entry kept for one type (in force or not); null when none was read.
    const AdvancedKeyEntry* entry(int type) const {
        if (type <= 0 || type >= kHigherKeyTypeCount || !entries[std::size_t(type)])
            return nullptr;
        return &*entries[std::size_t(type)];
    }

    // Makes `record` (type 1-7) the function in force, keeping the other types' entries; a
    // record of type 0 only ends the function in force.
    void bind(const HigherKeyRecord& record, int keyValue) {
        const int type = record.mode();
        if (type <= 0 || type >= kHigherKeyTypeCount) {
            advancedType = 0;
            return;
        }
        entries[std::size_t(type)] = AdvancedKeyEntry{keyValue, record};
        advancedType = type;
    }

    bool operator==(const AdvancedKeys&) const = default;
};

} // namespace vantrel
