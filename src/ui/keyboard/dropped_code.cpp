/*
 * Decides from the target key's record in the store's current layout whether a dropped code
 * becomes the pending pick, and leaves the store untouched when it refuses.
 */
#include "ui/keyboard/dropped_code.h"

#include "ui/toast.h"
#include "ui/window_context.h"

namespace vantrel::ui {

bool takeDroppedCode(UiContext& context, int row, int col, int code) {
    KeyboardStore& store = context.session.keyboard();
    if (const KeyRecord* target = keyAt(store.keyboardLayout(), row, col);
        target && target->advancedKeys) {
        // Toasts are optional here, so without them the drop is refused silently.
        if (context.toasts)
            context.toasts->show(ToastKind::Error,
                                 context.tr(QStringLiteral("messages.isExistAdanceKey")));
        return false;
    }
    store.updateSelectKeycode(code);
    store.updateSelectKey(row, col);
    return true;
}

} // namespace vantrel::ui
