#pragma once

// Keys pressed on the computer's own keyboard, turned into key codes (macro recording, key
// capture fields).
//
// A host key is described the way the macro editor has always seen it: a legacy numeric key
// code (A = 65, Enter = 13, F1 = 112, left and right modifiers sharing 16, 17 and 18), the
// physical key name ("ShiftRight", "KeyA") and the logical key name ("Shift", "Meta", "Home").

#include "features/keys/key_code.h"

#include <QString>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace vantrel::keys {

struct HostKey {
    int legacyCode = 0;
    QString physicalName; // empty when unknown
    QString logicalName;  // empty for keys that type a character

    bool operator==(const HostKey&) const = default;
};

// Legacy numbers of the modifiers, and the pseudo numbers that stand for the right-hand ones.
inline constexpr int kLegacyShift = 16;
inline constexpr int kLegacyControl = 17;
inline constexpr int kLegacyAlt = 18;
inline constexpr int kLegacyMetaLeft = 91;
inline constexpr int kLegacyMetaRight = 92;
inline constexpr int kLegacyRightShift = 500;
inline constexpr int kLegacyRightControl = 501;
inline constexpr int kLegacyRightAlt = 502;
inline constexpr int kLegacyRightMeta = 503;

// The table from legacy numbers (including 500-503) to the key codes that are stored.
std::span<const std::pair<int, KeyCode>> legacyKeyTable();
std::optional<KeyCode> keyCodeOfLegacyCode(int legacyCode);

// The number to look up for a host key: the right-hand pseudo number for 16, 17 and 18 pressed
// on the right (by physical name), the legacy number otherwise.
int legacyLookupCode(const HostKey& key);

// The key code a host key stores: Win keys (logical "Meta", physical "Meta…", or 91/92) give
// 231 on the right and 227 otherwise; everything else goes through the legacy table.
std::optional<KeyCode> storedKeyCodeOf(const HostKey& key);

// The table from key names to the code whose label is shown while a key is typed into a field.
std::span<const std::pair<std::string_view, KeyCode>> keyNameTable();
std::optional<KeyCode> keyCodeOfKeyName(std::string_view name);

// The typed-label code of a host key: by physical name first, then by logical name.
std::optional<KeyCode> typedKeyCodeOf(const HostKey& key);

} // namespace vantrel::keys
