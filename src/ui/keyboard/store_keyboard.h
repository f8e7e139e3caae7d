#pragma once

// The keyboard drawing wired to the device session: it follows the key map store (style, codes,
// selection), writes its selection back there and announces clicks as "key-click".

#include "ui/keyboard/device_keyboard.h"

namespace vantrel::ui {

struct UiContext;

// Makes a drawing owned by `parent`; the connections end with it.
DeviceKeyboard* createStoreKeyboard(UiContext& context, QWidget* parent);

} // namespace vantrel::ui
