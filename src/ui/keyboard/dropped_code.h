#pragma once

// A key code dropped on a key cap: refused on a key with an advanced key bound (with the toast
// that says so), otherwise made the picked code with the cap as its pending target, ready for
// the key map's write.

namespace vantrel::ui {

struct UiContext;

// Whether the drop was taken; the caller then writes the picked code.
bool takeDroppedCode(UiContext& context, int row, int col, int code);

} // namespace vantrel::ui
