#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/error.h"

namespace vantrel {

using EnumMember = std::pair<std::string_view, int>;

// A two-way table between a protocol enumeration's member names and their values. Messages are
// built from member names (`GlobalCommand.at("ConfigSwitch")`); decoders turn values back into
// names with `enumKeyOf`.
template <std::size_t N> struct EnumTable {
    std::string_view name;
    std::array<EnumMember, N> members;

    constexpr std::optional<std::string_view> keyOf(int value) const {
        for (const auto& [key, v] : members)
            if (v == value)
                return key;
        return std::nullopt;
    }

    constexpr std::optional<int> valueOf(std::string_view key) const {
        for (const auto& [k, v] : members)
            if (k == key)
                return v;
        return std::nullopt;
    }

    constexpr bool contains(int value) const { return keyOf(value).has_value(); }

    // The value of a member by name; an unknown name is a programming or input error.
    constexpr int at(std::string_view key) const {
        if (auto v = valueOf(key))
            return *v;
        throw Error(ErrorKind::BadInput, std::string(name) + ": no member " + std::string(key));
    }
};

template <std::size_t N>
constexpr EnumTable<N> makeEnum(std::string_view name, const EnumMember (&members)[N]) {
    EnumTable<N> table{name, {}};
    for (std::size_t i = 0; i < N; ++i)
        table.members[i] = members[i];
    return table;
}

template <std::size_t N>
constexpr std::optional<std::string_view> enumKeyOf(const EnumTable<N>& table, int value) {
    return table.keyOf(value);
}

} // namespace vantrel
