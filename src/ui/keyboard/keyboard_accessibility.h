#pragma once

// What screen readers learn of the keyboard drawing: one button per key cap, named after the
// code it holds ("A, code 4"), with the cap's place on screen.

namespace vantrel::ui {

// Installs the accessibility factory of DeviceKeyboard (once per process).
void installKeyboardAccessibility();

} // namespace vantrel::ui
