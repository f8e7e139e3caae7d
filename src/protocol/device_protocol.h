#pragma once

// Codec of the `Device` command class: protocol version, identity and feature set.

#include "protocol/frame.h"

#include <cstdint>
#include <string>

namespace vantrel {

struct ProtocolVersion {
    std::uint8_t mainVersion = 0;
    std::uint8_t subVersion = 0;
    std::uint8_t hardwareVersion = 0;
    std::uint8_t softwareVersion = 0;

    // The four parts in decimal joined by ".", e.g. "1.1.4.0"; what the version gates compare.
    std::string text() const;
    bool operator==(const ProtocolVersion&) const = default;
};

struct DeviceIdentity {
    // The run mode a keyboard reports while its boot loader runs (firmware upgrade mode).
    static constexpr int kBootLoaderRunMode = 255;

    int type = 0;    // a DeviceCategory value, kept as is when it has no member
    int subType = 0; // a DeviceType value, kept as is when it has no member
    std::uint32_t boardId = 0;
    std::string appVersion{}; // "1.0.3.2"
    std::string pcbVersion{}; // "1-0-0-0"
    int runModeVersion = 0;
    std::string sn{};        // each serial byte in decimal, concatenated
    std::string timestamp{}; // build stamp, shown nowhere

    bool isBootLoader() const { return runModeVersion == kBootLoaderRunMode; }
    // Eight lower-case hexadecimal digits, zero-padded, as the firmware query sends it.
    std::string boardIdHex() const;
    bool operator==(const DeviceIdentity&) const = default;
};

// Only a keyboard with magnetic switches and three connection modes counts: the other
// triple-mode types do not get the wireless reads.
bool isThreeModeDevice(const DeviceIdentity& identity);

struct DeviceFeatureSet {
    struct AxisTypeFlags {
        bool mechanical = false;
        bool magnetic = false;
        bool optical = false;
        bool inductive = false;
        bool magnetic3D = false;
        bool operator==(const AxisTypeFlags&) const = default;
    };
    struct ConnectionModeFlags {
        bool usb = false;
        bool mode2_4G = false;
        bool ble = false;
        bool operator==(const ConnectionModeFlags&) const = default;
    };
    struct BasicFunctionFlags {
        bool rgbLighting = false;
        bool knob = false;
        bool operator==(const BasicFunctionFlags&) const = default;
    };
    struct ExtendedFunctionFlags {
        bool smallScreen = false;
        bool fullScreen = false;
        bool hapticFeedback = false;
        bool voicePlayback = false;
        bool voiceRecognition = false;
        bool gamepad = false;
        bool dotMatrix = false;
        bool operator==(const ExtendedFunctionFlags&) const = default;
    };

    AxisTypeFlags axisType{};
    ConnectionModeFlags connectionMode{};
    BasicFunctionFlags basicFunctions{};
    ExtendedFunctionFlags extendedFunctions{};
    bool operator==(const DeviceFeatureSet&) const = default;
};

namespace deviceProtocol {

Frame getDeviceProtocol();
Frame getDeviceInfo();
Frame getDeviceFeature();

// Decoders of the answers; an answer too short for its fields throws Error.
ProtocolVersion getDeviceProtocolData(const Bytes& answer);
DeviceIdentity getDeviceInfoData(const Bytes& answer);
DeviceFeatureSet getDeviceFeatureData(const Bytes& answer);

} // namespace deviceProtocol

} // namespace vantrel
