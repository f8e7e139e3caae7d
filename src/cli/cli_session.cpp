#include "cli/cli_session.h"

#include "cli/cli_errors.h"
#include "device/inprocess/in_process_backend.h"
#include "device/transport/hidapi_backend.h"
#include "device/transport/socket_backend.h"
#include "protocol/supported_devices.h"
#include "sim/model.h"

#include <algorithm>

namespace vantrel::cli {

CliSession::CliSession(const CliOptions& options, QTextStream& err) : m_err(err) {
    if (!options.deviceDir.isEmpty() || options.device.startsWith(QLatin1String("socket:"))) {
        auto sockets = std::make_unique<SocketBackend>(m_clock);
        if (!options.deviceDir.isEmpty())
            sockets->watchDirectory(options.deviceDir);
        if (options.device.startsWith(QLatin1String("socket:")))
            sockets->watchSocket(options.device.mid(7));
        sockets->scanNow();
        m_backend = std::move(sockets);
    } else if (options.device == QLatin1String("sim")) {
        auto sim = std::make_unique<InProcessBackend>(m_clock);
        try {
            sim->addKeyboard(sim::modelByName(options.simModel.toStdString()));
        } catch (const std::exception& e) {
            throw UsageError(e.what());
        }
        m_simBackend = sim.get();
        m_backend = std::move(sim);
    } else {
        m_backend = std::make_unique<HidapiBackend>(m_clock);
    }

    m_sdk = std::make_unique<DeviceSdk>(*m_backend, m_clock);
    if (options.timeoutMs)
        m_sdk->deviceBase().setDefaultTimeout(*options.timeoutMs);
    if (options.trace) {
        m_traceStart = m_clock.nowMs();
        m_sdk->deviceBase().hidService().setTracer(
            [this](TraceDirection direction, quint8 reportId, const QByteArray& data, qint64 t) {
                m_err << formatTraceLine(direction, reportId, data, t - m_traceStart) << '\n';
                m_err.flush();
            });
    }
}

CliSession::~CliSession() {
    if (m_sdk)
        m_sdk->deviceBase().closeDevice();
}

QCoro::Task<std::vector<DeviceRecord>> CliSession::listKeyboards() {
    co_return co_await m_sdk->deviceBase().getDevices();
}

QCoro::Task<DeviceRecord> CliSession::connect() {
    auto records = co_await listKeyboards();
    if (records.empty()) {
        // Keyboards present but not openable: say why rather than "none found".
        for (const auto& device : m_backend->presentDevices()) {
            if (!m_sdk->deviceBase().hidService().carriesVendorCollection(device))
                continue;
            if (!device->open())
                throw NoDeviceError(device->openError().toStdString());
            device->close();
        }
        throw NoDeviceError("No keyboard found. Plug one in (or use --device sim for the "
                            "built-in virtual keyboard).");
    }
    // The wired interface is preferred over the receiver of the same keyboard.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return (a.usagePage == kUsagePageWired) > (b.usagePage == kUsagePageWired);
    });
    const DeviceRecord chosen = records.front();
    auto opened = co_await m_sdk->deviceBase().init(chosen.id);
    if (!opened) {
        const QString why = m_sdk->deviceBase().hidService().lastOpenError();
        throw NoDeviceError(why.isEmpty() ? "The keyboard could not be opened."
                                          : why.toStdString());
    }
    co_return *opened;
}

} // namespace vantrel::cli
