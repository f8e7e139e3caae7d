#pragma once

// Host keys from Qt key events. The numbers are those of QKeyEvent (key(), nativeVirtualKey(),
// nativeScanCode(), modifiers()), passed as plain integers so that this code needs no QtGui.

#include "features/keys/host_key.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace vantrel::keys {

// What the native numbers of a key event mean on the running platform.
enum class NativeKeys {
    None, // not usable (offscreen, minimal, macOS): only Qt's key is read
    Xkb,  // X11 and Wayland: the scan code is an XKB key code (evdev code + 8), the virtual
          // key an X keysym
};

// From QGuiApplication::platformName(): "xcb" and "wayland" (any variant) use XKB.
NativeKeys nativeKeysOfPlatform(const QString& platformName);

struct QtKeyInput {
    int key = 0; // Qt::Key
    std::uint32_t nativeVirtualKey = 0;
    std::uint32_t nativeScanCode = 0;
    int modifiers = 0; // Qt::KeyboardModifiers
    NativeKeys native = NativeKeys::None;
};

// The host key of a key event, or nothing for keys the macro editor does not know.
//
// The physical key decides first (the XKB key code), so a recorded macro replays the keys that
// were pressed whatever the host's layout; the keysym and then Qt's key are used when the key
// code is not one of a standard keyboard's. Left and right modifiers are told apart by the key
// code or keysym; from Qt's key alone a modifier counts as the left one (AltGr as right Alt).
std::optional<HostKey> hostKeyFromQt(const QtKeyInput& input);

// The host key for a legacy number, with its physical and logical names filled in.
HostKey hostKeyFromLegacy(int legacyCode, bool rightSide = false);

// The key code a key event records (storedKeyCodeOf of its host key).
std::optional<KeyCode> keyCodeFromQt(const QtKeyInput& input);

} // namespace vantrel::keys
