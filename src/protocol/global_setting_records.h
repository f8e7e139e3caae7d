#pragma once

#include "protocol/enums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// One enumeration byte of a keyboard-wide setting as the keyboard answered it: the member
// (`key`, e.g. ConfigSlot::Config3, SystemType::WIN) and the raw byte (`value`). A byte the
// enumeration does not know has no member.
template <NamedEnum E> struct GlobalSettingValue {
    std::optional<E> key;
    int value = 0;

    bool operator==(const GlobalSettingValue&) const = default;
};

// A list answer of the Global class (profile slots, system types, report rates): one entry per
// listed byte, in the keyboard's order; bytes with no member stay as empty optionals so the
// count the keyboard gave is kept.
template <NamedEnum E> using GlobalMemberList = std::vector<std::optional<E>>;

// One choice of the report rate selector, one per byte the keyboard lists.
struct ReportRateOption {
    std::string label;                          // "1KHz", "500Hz"; an unknown byte as "0x0F"
    int value = 0;                              // position in the keyboard's list
    std::optional<enums::ReportRateCode> key{}; // the rate, when the program knows the byte
    int code = 0;                               // the byte written to choose it

    bool operator==(const ReportRateOption&) const = default;
};

// The switch (axis) library the keyboard reports; an empty list means it lists none.
struct AxisLibrary {
    int total = 0;
    std::vector<std::uint16_t> list;

    bool operator==(const AxisLibrary&) const = default;
};

// One lighting area: its index, number of effects and LED grid.
struct LightingAreaInfo {
    int index = 0;
    int count = 0;
    int rows = 0;
    int cols = 0;

    bool operator==(const LightingAreaInfo&) const = default;
};

struct LightingAreas {
    int total = 0;
    std::vector<LightingAreaInfo> areas;

    bool operator==(const LightingAreas&) const = default;
};

// The finest rapid-trigger step the keyboard supports, in millimetres (0.001 for 1 µm).
struct RtPrecision {
    double min = 0;

    bool operator==(const RtPrecision&) const = default;
};

// The macro budget: number of macro slots and the total number of actions they may hold.
struct MacroSpaceInfo {
    int macroCount = 0;
    int macroNumber = 0;

    bool operator==(const MacroSpaceInfo&) const = default;
};

// The colour of the keyboard's case (class-10 message).
struct ShellColor {
    int R = 0;
    int G = 0;
    int B = 0;

    bool operator==(const ShellColor&) const = default;
};

// The keyboard's own mode-switch notice (10, 1, 1, mode).
struct CustomCommandNotice {
    int mode = 0;

    bool operator==(const CustomCommandNotice&) const = default;
};

} // namespace vantrel
