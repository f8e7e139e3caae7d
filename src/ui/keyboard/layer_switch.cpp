#include "ui/keyboard/layer_switch.h"

#include "ui/toast.h"
#include "ui/window_context.h"

#include <QPointer>

namespace vantrel::ui {

QCoro::Task<void> switchLayer(UiContext& context, int layer) {
    DeviceSession& session = context.session;
    // The toasts live with the window; the session's flows end (Cancelled) before it goes.
    QPointer<ToastHost> toasts = context.toasts;
    try {
        co_await session.keyboard().changeLayer(layer, &session.highLevelKey());
    } catch (...) {
        if (toasts)
            toasts->showFailure(std::current_exception());
    }
}

} // namespace vantrel::ui
