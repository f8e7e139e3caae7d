#pragma once

// What every page of the window reaches: the device link, the stores, the catalogue, the router
// and the shared notices. Created once by the main window.

#include "app/app_events.h"
#include "app/i18n/i18n.h"
#include "app/preferences.h"
#include "app/router.h"
#include "device/clock.h"
#include "features/device/device_session.h"

#include <QString>

namespace vantrel::ui {

class ToastHost;
class LoadingIndicator;

struct UiContext {
    Clock& clock;
    DeviceSdk& sdk;
    DeviceSession& session;
    i18n::MessageCatalogue& catalogue;
    Router& router;
    AppEvents& appEvents;
    ToastHost* toasts = nullptr;
    LoadingIndicator* loading = nullptr;
    // What the program remembers between runs; null where a page is built without it.
    Preferences* preferences = nullptr;

    QString tr(const QString& key) const { return catalogue.translate(key); }
    // The text of "messages.`key`".
    QString message(const char* key) const {
        return tr(QStringLiteral("messages.") + QLatin1String(key));
    }
    // The catalogue's text, or `fallback` for a key the catalogue does not carry.
    QString trOr(const QString& key, const QString& fallback) const {
        return catalogue.find(key).value_or(fallback);
    }
};

} // namespace vantrel::ui
