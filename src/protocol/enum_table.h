#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

// Protocol enumerations as `enum class`, with the protocol's member names kept beside the values.
//
//   VANTREL_ENUM(ConfigSlot, (Config1, 0), (Config2, 1), (Config3, 2), (Config4, 3))
//
// declares `enum class ConfigSlot { Config1 = 0, ... }` and its name table from one list, so a
// name cannot drift from its member. Code names the members (`ConfigSlot::Config4`), so a wrong
// name does not compile; the names are for traces, JSON and the command line:
//
//   nameOf(ConfigSlot::Config4)          "Config4"
//   valueOf(ConfigSlot::Config4)         3, the value on the wire
//   fromName<ConfigSlot>("Config4")      ConfigSlot::Config4; nullopt for a name it does not have
//   fromValue<ConfigSlot>(3)             ConfigSlot::Config4; nullopt for a value it does not have
//   enumMembers<ConfigSlot>()            every member with its name, in declaration order
//   enumName<ConfigSlot>()               "ConfigSlot"
namespace vantrel {

template <typename E> struct EnumMember {
    E value;
    std::string_view name;
};

template <typename E, std::size_t N> struct EnumTable {
    std::string_view name;
    std::array<EnumMember<E>, N> members;
};

template <typename E, std::size_t N>
constexpr EnumTable<E, N> makeEnumTable(std::string_view name, const EnumMember<E> (&members)[N]) {
    EnumTable<E, N> table{name, {}};
    for (std::size_t i = 0; i < N; ++i)
        table.members[i] = members[i];
    return table;
}

// Two members with one value would make the value-to-name direction ambiguous.
template <typename E, std::size_t N>
constexpr bool hasDistinctValues(const EnumTable<E, N>& table) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t k = i + 1; k < N; ++k)
            if (table.members[i].value == table.members[k].value)
                return false;
    return true;
}

// An enumeration declared with VANTREL_ENUM; its table is found by argument-dependent lookup.
template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E member) { enumTable(member); };

template <NamedEnum E> constexpr const auto& enumMembers() {
    return enumTable(E{}).members;
}

template <NamedEnum E> constexpr std::string_view enumName() {
    return enumTable(E{}).name;
}

template <NamedEnum E> constexpr int valueOf(E member) {
    return static_cast<int>(member);
}

// Empty for a value that is no member (one converted unchecked from a byte).
template <NamedEnum E> constexpr std::string_view nameOf(E member) {
    for (const auto& entry : enumMembers<E>())
        if (entry.value == member)
            return entry.name;
    return {};
}

template <NamedEnum E> constexpr std::optional<E> fromName(std::string_view name) {
    for (const auto& entry : enumMembers<E>())
        if (entry.name == name)
            return entry.value;
    return std::nullopt;
}

template <NamedEnum E> constexpr std::optional<E> fromValue(int value) {
    for (const auto& entry : enumMembers<E>())
        if (valueOf(entry.value) == value)
            return entry.value;
    return std::nullopt;
}

} // namespace vantrel

// VANTREL_ENUM(Name, (Member, value), ...): at namespace scope, up to 64 members.
#ifdef Q_MOC_RUN
// Qt's moc reads these headers through the Qt layers' headers but cannot expand __VA_OPT__; it
// needs nothing from them.
#define VANTREL_ENUM(...)
#else
#define VANTREL_ENUM(Name, ...)                                                                    \
    enum class Name : int { VANTREL_ENUM_FOR_EACH(VANTREL_ENUM_DECLARE, Name, __VA_ARGS__) };      \
    inline constexpr auto k##Name##Names = ::vantrel::makeEnumTable<Name>(                         \
        #Name, {VANTREL_ENUM_FOR_EACH(VANTREL_ENUM_NAME, Name, __VA_ARGS__)});                     \
    static_assert(::vantrel::hasDistinctValues(k##Name##Names), #Name " repeats a value");         \
    constexpr const auto& enumTable(Name) {                                                        \
        return k##Name##Names;                                                                     \
    }

// Applies `macro(Name, member)` to every member; each step takes one rescan of EXPAND.
#define VANTREL_ENUM_FOR_EACH(macro, Name, ...)                                                    \
    __VA_OPT__(VANTREL_ENUM_EXPAND(VANTREL_ENUM_STEP(macro, Name, __VA_ARGS__)))
#define VANTREL_ENUM_STEP(macro, Name, member, ...)                                                \
    macro(Name, member) __VA_OPT__(VANTREL_ENUM_AGAIN VANTREL_ENUM_PARENS(macro, Name, __VA_ARGS__))
#define VANTREL_ENUM_AGAIN() VANTREL_ENUM_STEP
#define VANTREL_ENUM_PARENS ()
#define VANTREL_ENUM_EXPAND(...)                                                                   \
    VANTREL_ENUM_EXPAND3(VANTREL_ENUM_EXPAND3(VANTREL_ENUM_EXPAND3(VANTREL_ENUM_EXPAND3(__VA_ARGS__))))
#define VANTREL_ENUM_EXPAND3(...)                                                                  \
    VANTREL_ENUM_EXPAND2(VANTREL_ENUM_EXPAND2(VANTREL_ENUM_EXPAND2(VANTREL_ENUM_EXPAND2(__VA_ARGS__))))
#define VANTREL_ENUM_EXPAND2(...)                                                                  \
    VANTREL_ENUM_EXPAND1(VANTREL_ENUM_EXPAND1(VANTREL_ENUM_EXPAND1(VANTREL_ENUM_EXPAND1(__VA_ARGS__))))
#define VANTREL_ENUM_EXPAND1(...) __VA_ARGS__

// One member `(Member, value)` as an enumerator and as a table entry.
#define VANTREL_ENUM_DECLARE(Name, member) VANTREL_ENUM_ENUMERATOR member,
#define VANTREL_ENUM_ENUMERATOR(id, value) id = value
#define VANTREL_ENUM_NAME(Name, member) VANTREL_ENUM_ENTRY(Name, VANTREL_ENUM_ID member),
#define VANTREL_ENUM_ID(id, value) id
#define VANTREL_ENUM_ENTRY(Name, id) VANTREL_ENUM_ENTRY_NAMED(Name, id)
#define VANTREL_ENUM_ENTRY_NAMED(Name, id)                                                         \
    { Name::id, #id }
#endif
