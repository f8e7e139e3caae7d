#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantrel {

// One piece of the firmware image: where it goes in the image and its bytes (1 to 56).
struct FlashChunk {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const FlashChunk&) const = default;
};

// How far a transfer has come: bytes written of the total, and the whole percentage.
struct UpgradeProgress {
    std::size_t current = 0;
    std::size_t total = 0;
    int percentage = 0;

    bool operator==(const UpgradeProgress&) const = default;
};

// The status words the firmware upgrade reports, in the order they can occur.
namespace upgradeStatus {
inline constexpr const char* kBeforeToBoot = "beforeToBoot";
inline constexpr const char* kAfterToBoot = "afterToBoot";
inline constexpr const char* kBeforeToBootDelay = "beforeToBootDelay";
inline constexpr const char* kAfterToBootDelay = "afterToBootDelay";
inline constexpr const char* kNoDevice = "noDevice";
inline constexpr const char* kIsWriting = "isWriting";
inline constexpr const char* kAfterWrite = "afterWrite";
inline constexpr const char* kBeforeToApp = "beforeToApp";
inline constexpr const char* kAfterToApp = "AfterToApp";
inline constexpr const char* kBeforeToAppDelay = "beforeToAppDelay";
inline constexpr const char* kAfterToAppDelay = "AfterToAppDelay";
inline constexpr const char* kAppNoDevice = "APPNoDevice";
} // namespace upgradeStatus

// The firmware upgrade's own failure texts, shown as they stand.
namespace upgradeFailure {
inline constexpr const char* kValiFailed = "Vali Failed";
inline constexpr const char* kNotInBootMode = "Device is not in boot mode";
} // namespace upgradeFailure

} // namespace vantrel
