// The table of virtual keyboard models. One entry per model; later features extend the entries.

#include "protocol/error.h"
#include "sim/model.h"

namespace vantrel::sim {

namespace {

constexpr int kVendorId = 7334;         // 0x1CA6
constexpr int kVendorUsagePage = 65456; // 0xFFB0, the wired vendor interface
constexpr int kVendorUsage = 1;
constexpr std::uint8_t kCategoryKeyboard = 1;
constexpr std::uint8_t kTypeMagneticWired = 0;
constexpr std::uint8_t kTypeMagneticTripleMode = 1;

Model vantrel75() {
    Model m;
    m.name = "vantrel75";
    m.descriptor = {
        kVendorId, 13571, "Vantrel 75 HE", "VT75-0001", {{kVendorUsagePage, kVendorUsage}}};
    m.protocolVersion = {1, 1, 5, 0};
    m.identity.type = kCategoryKeyboard;
    m.identity.subType = kTypeMagneticTripleMode;
    m.identity.boardId = 0x00380001;
    m.identity.appVersion = {1, 0, 3, 2};
    m.identity.pcbVersion = {1, 0, 0, 0};
    m.identity.sn = {7, 5, 0, 1, 2, 5, 0, 3, 1, 4, 0, 1};
    m.identity.timestamp = "202503141030";
    m.features.axisType = feature::kMagnetic;
    m.features.connectionMode = feature::kUsb | feature::kMode2_4G | feature::kBle;
    m.features.basicFunctions = feature::kRgbLighting | feature::kKnob;
    m.features.extendedFunctions = feature::kSmallScreen | feature::kVoicePlayback |
                                   feature::kGamepad | feature::kHapticFeedback;
    // Keys, travel and global settings.
    m.keys.layoutStyle = "ansi75-knob";
    m.keys.reportRates = {3, 4, 5, 6}; // 1 kHz down to 125 Hz: the radio caps the rate
    m.keys.defaultReportRate = 3;
    m.keys.axisIds = {12, 7, 31, 4};
    m.keys.defaultAxis = 0;
    m.keys.macroSlotCount = 32;
    m.keys.macroActionBudget = 1600;
    m.keys.rtPrecisionUm = 1;
    m.keys.sleepMinutes = 10;
    m.keys.doubleLighting = false;
    m.keys.specialLighting = 3;
    m.keys.lightingAreas = {{0, 20, 6, 21}, {1, 8, 1, 12}};
    m.keys.shellColor = {0x2B, 0x2D, 0x42};
    // Wireless power and gamepad mode: on its cable, charging, with both gamepad styles.
    m.wireless.threeMode = true;
    m.wireless.connectionMode = 0;
    m.wireless.batteryPercent = 57;
    m.wireless.onChargingCable = true;
    m.wireless.shallowSleepMinutes = 5;
    m.wireless.deepSleepMinutes = 30;
    m.gamepad = {true, true, kVendorId, 0x2C08, kVendorId, 0x2C09};
    // Screen, voice and haptics: a 240 x 135 screen with two image slots, two speakers at the
    // top corners, two motors under the space bar's row.
    m.screen = {true, 1, 2};
    m.voice = {2, 16000, 16, 64, 15, 16, 1U << 20, {0, 0, 0, 14}};
    m.haptics = {1, 8000, 170, 0x0102, {{5, 3}, {5, 10}}};
    return m;
}

Model vantrel108() {
    Model m;
    m.name = "vantrel108";
    m.descriptor = {
        kVendorId, 13574, "Vantrel 108 ISO", "VT108-0007", {{kVendorUsagePage, kVendorUsage}}};
    m.protocolVersion = {1, 1, 4, 0};
    m.identity.type = kCategoryKeyboard;
    m.identity.subType = kTypeMagneticWired;
    m.identity.boardId = 0x00360004;
    m.identity.appVersion = {1, 0, 2, 8};
    m.identity.pcbVersion = {1, 0, 0, 0};
    m.identity.sn = {1, 0, 8, 0, 2, 4, 1, 1, 2, 0, 0, 7};
    m.identity.timestamp = "20241120";
    m.features.axisType = feature::kMagnetic;
    m.features.connectionMode = feature::kUsb;
    m.features.basicFunctions = feature::kRgbLighting;
    m.features.extendedFunctions = 0;
    // Keys, travel and global settings.
    m.keys.layoutStyle = "iso108";
    m.keys.reportRates = {0, 1, 2, 3, 4, 5, 6};
    m.keys.defaultReportRate = 0;
    m.keys.axisIds = {}; // switches come from the web service's library
    m.keys.defaultAxis = 0;
    m.keys.macroSlotCount = 16;
    m.keys.macroActionBudget = 960;
    m.keys.rtPrecisionUm = 10;
    m.keys.sleepMinutes = 5;
    m.keys.doubleLighting = true;
    m.keys.specialLighting = 1;
    m.keys.lightingAreas = {{0, 18, 6, 21}};
    m.keys.shellColor = {0xE8, 0xE8, 0xE6};
    // The long keys (enter, keypad plus and enter, space bar) leave the factory uncalibrated.
    m.keys.uncalibratedKeys = {{2, 13}, {2, 20}, {4, 17}, {5, 3}};
    // Wireless power and gamepad mode: a wired keyboard without either.
    m.wireless.threeMode = false;
    m.gamepad = {};
    // Screen, voice and haptics: none.
    m.screen = {};
    m.voice = {};
    m.haptics = {};
    return m;
}

const std::vector<Model>& models() {
    static const std::vector<Model> table = {vantrel75(), vantrel108()};
    return table;
}

} // namespace

const Model& modelByName(std::string_view name) {
    for (const auto& model : models())
        if (model.name == name)
            return model;
    throw Error(ErrorKind::BadInput, "unknown keyboard model: " + std::string(name));
}

std::vector<std::string> modelNames() {
    std::vector<std::string> names;
    for (const auto& model : models())
        names.push_back(model.name);
    return names;
}

} // namespace vantrel::sim
