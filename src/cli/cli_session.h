#pragma once

#include "cli/cli_options.h"
#include "device/clock.h"
#include "device/device_sdk.h"

#include <QCoro/QCoroTask>
#include <QTextStream>

#include <memory>

namespace vantrel {
class InProcessBackend;
class SocketBackend;
} // namespace vantrel

namespace vantrel::cli {

// How a command takes a keyboard when several are found: the first one (the wired interface
// first), or only one named with --device serial:SN or path:PATH (commands that overwrite what
// the keyboard holds: flash, reset, restore).
enum class KeyboardChoice { FirstFound, OnlyOne };

// The keyboard connection of one vantrelctl run: picks the backend the options name, and
// connects the keyboard --device picks, or else the first one found (the wired interface when
// both are present).
class CliSession {
public:
    CliSession(const CliOptions& options, QTextStream& err,
               KeyboardChoice choice = KeyboardChoice::FirstFound);
    ~CliSession();

    DeviceSdk& sdk() { return *m_sdk; }
    Clock& clock() { return m_clock; }
    HidBackend& backend() { return *m_backend; }
    // The built-in virtual keyboard's backend with `--device sim`, else null.
    InProcessBackend* simBackend() { return m_simBackend; }

    // Whether a report has been written to the keyboard in this run.
    bool sentToKeyboard() const { return reportsWritten() > 0; }
    // How many reports have been written to the keyboard in this run.
    long reportsWritten() const { return m_sdk->deviceBase().hidService().reportsWritten(); }

    QCoro::Task<std::vector<DeviceRecord>> listKeyboards();
    // Throws NoDeviceError when none is found or it cannot be opened, UsageError when the
    // choice is OnlyOne and several keyboards are found.
    QCoro::Task<DeviceRecord> connect();

private:
    // The keyboards --device serial:SN or path:PATH picks; all of them otherwise.
    std::vector<DeviceRecord> picked(std::vector<DeviceRecord> records) const;

    SystemClock m_clock;
    QString m_pick; // the --device option when it picks a keyboard by serial or path
    KeyboardChoice m_choice;
    std::unique_ptr<HidBackend> m_backend;
    InProcessBackend* m_simBackend = nullptr;
    std::unique_ptr<DeviceSdk> m_sdk;
    QTextStream& m_err;
    qint64 m_traceStart = 0;
    bool m_waitForKeyboard = false;
    static constexpr qint64 kHeldRetryMs = 250;
};

} // namespace vantrel::cli
