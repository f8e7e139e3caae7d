#pragma once

// A toast with the text of one "messages." catalogue entry.

#include "ui/toast.h"
#include "ui/window_context.h"

namespace vantrel::ui {

inline void toastMessage(UiContext& context, ToastKind kind, const char* key) {
    if (context.toasts)
        context.toasts->show(kind, context.message(key));
}

} // namespace vantrel::ui
