#pragma once

// The keyboard drawing wired to the device session: it follows the key map store (style, codes,
// selection, layer and system), writes its selection back there, announces clicks as
// "key-click", clears the selection on "menu-click", follows "highLevelKey-change", makes a
// dragged cap's code the picked one and, on the gamepad page, puts a right-clicked gamepad code
// back to its factory default.

#include "ui/keyboard/device_keyboard.h"

namespace vantrel::ui {

struct UiContext;

// Makes a drawing for `page` owned by `parent`; the connections end with it.
DeviceKeyboard* createStoreKeyboard(UiContext& context, const QString& page, QWidget* parent);

} // namespace vantrel::ui
