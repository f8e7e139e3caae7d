#pragma once

// Everything the desktop program creates once, in start-up order, over a given HID backend and
// clock: the start-up objects, the stores, the catalogue and the window. The executable and the
// tests build the program the same way.

#include "app/i18n/i18n.h"
#include "app/preferences.h"
#include "app/startup_sequence.h"
#include "features/device/device_session.h"

#include <memory>

namespace vantrel::ui {

class MainWindow;

class DesktopProgram {
public:
    // `locale` empty: the remembered or detected language.
    DesktopProgram(HidBackend& backend, Clock& clock, PreferenceStore& store,
                   const QString& locale = {});
    ~DesktopProgram();

    StartupSequence& startup() { return m_startup; }
    DeviceSession& session() { return *m_session; }
    i18n::MessageCatalogue& catalogue() { return *m_catalogue; }
    Preferences& preferences() { return m_preferences; }
    MainWindow& window() { return *m_window; }

    // Shows the window and goes to the start page.
    void show();

private:
    void restoreCurrentDevice();
    void rememberCurrentDevice();

    Clock& m_clock;
    Preferences m_preferences;
    StartupSequence m_startup;
    std::unique_ptr<i18n::MessageCatalogue> m_catalogue;
    std::unique_ptr<DeviceSession> m_session;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace vantrel::ui
