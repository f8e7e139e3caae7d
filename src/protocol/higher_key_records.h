#pragma once

#include <array>
#include <variant>

namespace vantrel {

// Bodies of the advanced key records, one struct per type. Key codes are 16-bit values (0 is an
// empty slot), travels and depths are millimetres, times and delays milliseconds.

// Dynamic Key Stroke: four codes fired at chosen points of one stroke between two travels.
struct HigherKeyDks {
    std::array<int, 4> kcs{};
    std::array<int, 4> trps{};   // trigger bitmap of each slot (see higher_key_protocol.h)
    std::array<double, 2> dbs{}; // first and second travel

    bool operator==(const HigherKeyDks&) const = default;
};

// Multi-Point Trigger: three codes at three depths of one press.
struct HigherKeyMpt {
    std::array<int, 3> kcs{};
    std::array<double, 3> dbs{};

    bool operator==(const HigherKeyMpt&) const = default;
};

// Multi-Tap: a tap code and a hold code split by a time.
struct HigherKeyMt {
    std::array<int, 2> kcs{}; // tap, hold
    int time = 0;

    bool operator==(const HigherKeyMt&) const = default;
};

// Toggle: one code whose held state a click locks and unlocks.
struct HigherKeyTgl {
    int kcs = 0; // the one key code (not a list)
    int time = 0;

    bool operator==(const HigherKeyTgl&) const = default;
};

// End Trigger: a code on press and another on release after a delay.
struct HigherKeyEnd {
    std::array<int, 2> kcs{}; // press, release
    int delay = 0;

    bool operator==(const HigherKeyEnd&) const = default;
};

// One half of an SOCD pair, seen from the key holding the record.
struct HigherKeySocd {
    int row2 = 0; // partner position
    int col2 = 0;
    std::array<int, 2> kcs{}; // own output code, partner's output code
    int delay = 0;
    // Resolution seen from this key: 0 the last pressed overrides, 1 this key has priority,
    // 2 the partner has priority, 3 neutral. Matches `SocdMode` with this key as key A.
    int socdMode = 0;

    bool operator==(const HigherKeySocd&) const = default;
};

// One half of a Rapid Strike pair, seen from the key holding the record.
struct HigherKeyRs {
    int row2 = 0;
    int col2 = 0;
    std::array<int, 2> kcs{}; // own output code, partner's output code
    int delay = 0;

    bool operator==(const HigherKeyRs&) const = default;
};

// The alternatives are in `HigherKeyMode` order, so the index is the type number (NONE = 0).
using HigherKeyData = std::variant<std::monostate, HigherKeyDks, HigherKeyMpt, HigherKeyMt,
                                   HigherKeyTgl, HigherKeyEnd, HigherKeySocd, HigherKeyRs>;

// The advanced function of one key position, as written or as the keyboard reports it.
struct HigherKeyRecord {
    int row = 0;
    int col = 0;
    HigherKeyData data;

    // The `HigherKeyMode` type number, 0 (NONE) to 7 (RS).
    int mode() const { return static_cast<int>(data.index()); }

    bool operator==(const HigherKeyRecord&) const = default;
};

} // namespace vantrel
