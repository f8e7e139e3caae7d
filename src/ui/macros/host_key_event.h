#pragma once

// Key events of the computer's own keyboard as the macro recorder and the key field read them.

#include "features/keys/qt_host_key.h"

#include <optional>

class QKeyEvent;

namespace vantrel::ui {

keys::QtKeyInput qtKeyInputOf(const QKeyEvent& event);
// The key code an event records: the code table's entry, 0 for a key the table lacks.
int recordedKeyCodeOf(const QKeyEvent& event);
// What tells two keys apart while they are held: the physical key when the platform reports it.
int heldKeyIdOf(const QKeyEvent& event);

// How the native numbers of key events are read; by default from the running platform. Tests
// replay X11 key events on the offscreen platform with this.
void overrideNativeKeys(std::optional<keys::NativeKeys> native);

} // namespace vantrel::ui
