#pragma once

// What a virtual keyboard is: its USB descriptor and the facts its firmware reports. The table of
// known models lives in models.cpp; later features add their fields here (layout, lighting
// areas, screen, voice…).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::sim {

struct Collection {
    int usagePage = 0;
    int usage = 0;
};

struct Descriptor {
    int vendorId = 0;
    int productId = 0;
    std::string productName;
    std::string serial;
    std::vector<Collection> collections;
};

// Four version bytes, most significant first (1.1.5.0 is {1, 1, 5, 0}).
using VersionBytes = std::array<std::uint8_t, 4>;

inline constexpr std::size_t kSerialNumberBytes = 12;
inline constexpr std::size_t kTimestampBytes = 12;

// Run modes the identity reports.
inline constexpr std::uint8_t kRunModeApplication = 0;
inline constexpr std::uint8_t kRunModeBootLoader = 255;

struct Identity {
    std::uint8_t type = 0;    // device category (1 = keyboard)
    std::uint8_t subType = 0; // device type (0 = magnetic wired, 1 = magnetic three-mode, …)
    std::uint32_t boardId = 0;
    VersionBytes appVersion{};
    VersionBytes pcbVersion{};
    std::uint8_t runMode = kRunModeApplication;
    std::array<std::uint8_t, kSerialNumberBytes> sn{};
    std::string timestamp; // build stamp; at most kTimestampBytes bytes are reported
};

// Feature flags, one byte per group, bit 0 least significant.
namespace feature {
// axisType
inline constexpr std::uint8_t kMechanical = 1U << 0;
inline constexpr std::uint8_t kMagnetic = 1U << 1;
inline constexpr std::uint8_t kOptical = 1U << 2;
inline constexpr std::uint8_t kInductive = 1U << 3;
inline constexpr std::uint8_t kMagnetic3D = 1U << 4;
// connectionMode
inline constexpr std::uint8_t kUsb = 1U << 0;
inline constexpr std::uint8_t kMode2_4G = 1U << 1;
inline constexpr std::uint8_t kBle = 1U << 2;
// basicFunctions
inline constexpr std::uint8_t kRgbLighting = 1U << 0;
inline constexpr std::uint8_t kKnob = 1U << 1;
// extendedFunctions
inline constexpr std::uint8_t kSmallScreen = 1U << 0;
inline constexpr std::uint8_t kFullScreen = 1U << 1;
inline constexpr std::uint8_t kHapticFeedback = 1U << 2;
inline constexpr std::uint8_t kVoicePlayback = 1U << 3;
inline constexpr std::uint8_t kVoiceRecognition = 1U << 4;
inline constexpr std::uint8_t kGamepad = 1U << 5;
inline constexpr std::uint8_t kDotMatrix = 1U << 6;
} // namespace feature

struct FeatureBytes {
    std::uint8_t axisType = 0;
    std::uint8_t connectionMode = 0;
    std::uint8_t basicFunctions = 0;
    std::uint8_t extendedFunctions = 0;
};

struct Model {
    std::string name; // short name used on command lines ("vantrel75")
    Descriptor descriptor;
    VersionBytes protocolVersion{};
    Identity identity;
    FeatureBytes features;
};

// The model of that name; throws vantrel::Error for an unknown name.
const Model& modelByName(std::string_view name);
// Names of every known model, in table order.
std::vector<std::string> modelNames();

// "1.1.5.0" → {1, 1, 5, 0}. Throws vantrel::Error unless the text is four numbers 0-255
// separated by dots.
VersionBytes parseVersionBytes(std::string_view text);
std::string versionText(const VersionBytes& version);

} // namespace vantrel::sim
