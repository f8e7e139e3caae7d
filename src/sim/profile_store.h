#pragma once

// The stored profiles of the keyboard: per profile the key maps of both systems and all four
// layers, the travel record of every key and the profile's name.

#include "protocol/key_records.h"
#include "protocol/performance_records.h"
#include "sim/layouts.h"

#include <array>
#include <cstdint>

namespace vantrel::sim {

struct Model;

// Stored profiles the keyboard holds (`ConfigSlot` Config1..Config4).
inline constexpr int kProfileCount = 4;
// A profile name is a fixed field of UTF-8 bytes, zero-padded.
inline constexpr std::size_t kProfileNameBytes = 32;

template <class T> using PerKey = std::array<std::array<T, kKeyGridColumns>, kKeyGridRows>;
using ProfileName = std::array<std::uint8_t, kProfileNameBytes>;

struct Profile {
    // [system][layer]: system 0 Windows, 1 Mac; layer 0 main, 1-3 Fn1-Fn3.
    std::array<std::array<KeyGrid, kKeyLayerCount>, kKeySystemCount> keyMaps{};
    // The status byte of these records is unused: calibration belongs to the switches
    // (SensorBoard), not to a profile.
    PerKey<TravelRecord> travel{};
    ProfileName name{};
};

class ProfileStore {
public:
    explicit ProfileStore(const Model& model);

    const Layout& layout() const { return *m_layout; }
    // `slot` 0..3; throws std::out_of_range otherwise.
    Profile& profile(int slot);
    const Profile& profile(int slot) const;

    // Factory state, for every profile.
    void resetKeyMaps();
    void resetTravel();
    // Only the switch fields of the travel records (axis, switch id, full travel, coefficient).
    void resetAxes();
    void resetNames();

    // The travel record every key has when the keyboard leaves the factory.
    TravelRecord factoryTravel() const;

private:
    const Layout* m_layout;
    int m_defaultAxis = 0;
    std::array<Profile, kProfileCount> m_profiles;
};

} // namespace vantrel::sim
