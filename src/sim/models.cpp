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
    throw Error("unknown keyboard model: " + std::string(name));
}

std::vector<std::string> modelNames() {
    std::vector<std::string> names;
    for (const auto& model : models())
        names.push_back(model.name);
    return names;
}

} // namespace vantrel::sim
