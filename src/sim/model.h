#pragma once

// What a virtual keyboard is: its USB descriptor and the facts its firmware reports. The table of
// known models lives in models.cpp; later features add their fields here (layout, lighting
// areas, screen, voice…).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

// Keys, travel and global settings: what the firmware offers for them.
struct KeyFacts {
    std::string layoutStyle;            // layout name in layouts.cpp ("ansi75-knob", "iso108")
    std::vector<int> reportRates;       // `ReportRateCode` values the keyboard lists
    int defaultReportRate = 3;          // R1KHz
    std::vector<std::uint16_t> axisIds; // the axis library; empty when the keyboard lists none
    int defaultAxis = 0;
    int macroSlotCount = 0;    // number of macro slots
    int macroActionBudget = 0; // actions all macro slots may hold together
    int rtPrecisionUm = 10;    // finest rapid-trigger step in micrometres
    int sleepMinutes = 10;     // lighting sleep time at the factory
    int profileSlots = 4;      // profiles the keyboard lists (it keeps four either way)
    bool doubleLighting = false;
    int specialLighting = 1;                       // LEDs under the space bar: 1, 3 or 5
    std::vector<std::array<int, 4>> lightingAreas; // index, effect count, rows, cols
    std::array<std::uint8_t, 3> shellColor{};      // R, G, B
    // Positions (row, col) whose calibration is missing when the keyboard leaves the factory.
    std::vector<std::pair<int, int>> uncalibratedKeys;
};

// Wireless power and gamepad mode: what the firmware offers for them.
struct WirelessFacts {
    bool threeMode = false;          // answers the wireless messages at all
    int connectionMode = 0;          // `ConnectionMode` reported (0 = USB cable)
    int batteryPercent = 100;        // level at power-on
    bool onChargingCable = false;    // charges until full, then rests
    int drainMinutesPerPercent = 5;  // off the cable
    int chargeMinutesPerPercent = 1; // on the cable
    std::uint32_t shallowSleepMinutes = 5;
    std::uint32_t deepSleepMinutes = 30;
};
struct GamepadFacts {
    bool xboxSupported = false;
    bool classicSupported = false;
    int xVid = 0, xPid = 0; // USB ids presented in "Xbox" style
    int nVid = 0, nPid = 0; // USB ids presented in classic style
};

// Screen, speakers and haptic motors: what the firmware offers for them. A model without one
// leaves its facts at the defaults (no screen, no speakers, no motors).
struct ScreenFacts {
    bool present = false;
    int displayType = 0; // selects the screen size: 0 320 x 172, 1 240 x 135, 2 296 x 240
    int imageSlots = 0;
};
struct VoiceFacts {
    int speakerCount = 0; // 0: no speakers
    int sampleRate = 0;   // samples per second the clips are played at
    int bitDepth = 0;
    int maxKeyCount = 0;   // key mappings the keyboard can hold
    int maxVoiceIndex = 0; // highest clip number
    int playDepth = 0;
    std::uint32_t spaceBytes = 0;          // clip storage
    std::array<int, 4> speakerPositions{}; // row1, col1, row2, col2
};
struct HapticFacts {
    int drvType = 0;
    int samplingRate = 0;
    int f0Pre = 0;
    int version = 0;
    std::vector<std::pair<int, int>> motorPositions; // (row, col) of each motor; empty: none
};

struct Model {
    std::string name; // short name used on command lines ("vantrel75")
    Descriptor descriptor;
    VersionBytes protocolVersion{};
    Identity identity;
    FeatureBytes features;
    KeyFacts keys;
    // Wireless power and gamepad mode.
    WirelessFacts wireless;
    GamepadFacts gamepad;
    // Screen, voice and haptics.
    ScreenFacts screen;
    VoiceFacts voice;
    HapticFacts haptics;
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
