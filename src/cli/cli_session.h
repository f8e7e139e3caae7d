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

// The keyboard connection of one vantrelctl run: picks the backend the options name, and
// connects the first keyboard found (the wired interface when both are present).
class CliSession {
public:
    CliSession(const CliOptions& options, QTextStream& err);
    ~CliSession();

    DeviceSdk& sdk() { return *m_sdk; }
    HidBackend& backend() { return *m_backend; }
    // The built-in virtual keyboard's backend with `--device sim`, else null.
    InProcessBackend* simBackend() { return m_simBackend; }

    QCoro::Task<std::vector<DeviceRecord>> listKeyboards();
    // Throws NoDeviceError when none is found or it cannot be opened.
    QCoro::Task<DeviceRecord> connect();

private:
    SystemClock m_clock;
    std::unique_ptr<HidBackend> m_backend;
    InProcessBackend* m_simBackend = nullptr;
    std::unique_ptr<DeviceSdk> m_sdk;
    QTextStream& m_err;
    qint64 m_traceStart = 0;
};

} // namespace vantrel::cli
