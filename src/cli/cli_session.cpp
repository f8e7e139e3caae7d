/*
 * Turns the command line options into one open keyboard. The constructor chooses a backend
 * (sockets, the built-in virtual keyboard or HID), puts a DeviceSdk on it and sets the timeout and
 * tracing. connect() then lists the records, narrows them with picked(), refuses an ambiguous
 * choice where the command demands a single keyboard, puts wired interfaces first and opens the
 * front record. The destructor closes the device while the SDK and backend still exist.
 */
#include "cli/cli_session.h"

#include "cli/cli_errors.h"
#include "device/delay.h"
#include "device/inprocess/in_process_backend.h"
#include "device/printable_text.h"
#include "device/transport/hidapi_backend.h"
#include "device/transport/socket_backend.h"
#include "protocol/supported_devices.h"
#include "sim/model.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace vantrel::cli {

namespace {

// A found keyboard as messages name it: product, serial number and path.
QString keyboardDescription(const DeviceRecord& record) {
    // A record may carry no data; the empty info then gives "no serial number" and an empty path
    // instead of a null access.
    const HidDeviceInfo info = record.data ? record.data->info() : HidDeviceInfo{};
    const QString name =
        record.productName.isEmpty() ? QStringLiteral("keyboard") : printable(record.productName);
    const QString serial = info.serialNumber.isEmpty()
                               ? QStringLiteral("no serial number")
                               : QStringLiteral("serial %1").arg(printable(info.serialNumber));
    return QStringLiteral("%1 (%2) at %3").arg(name, serial, printable(info.path));
}

// Makes two spellings of a path comparable: a relative one is resolved against the working
// directory and ".." parts are folded, so /dev/../dev/hidraw3 equals /dev/hidraw3. Symbolic links
// are not followed.
QString normalisedPath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

std::vector<DeviceRecord> CliSession::picked(std::vector<DeviceRecord> records) const {
    if (m_pick.isEmpty())
        return records;
    const bool bySerial = m_pick.startsWith(kSerialPrefix);
    const QString wanted = m_pick.mid(bySerial ? kSerialPrefix.size() : kPathPrefix.size());
    std::erase_if(records, [&](const DeviceRecord& record) {
        if (!record.data)
            return true;
        const HidDeviceInfo info = record.data->info();
        // True erases the record, so a path pick survives when either its normalised or its raw
        // text matches; the raw comparison serves device names that are not file paths.
        return bySerial
                   ? info.serialNumber != wanted
                   : normalisedPath(info.path) != normalisedPath(wanted) && info.path != wanted;
    });
    if (records.empty())
        throw NoDeviceError(
            "No keyboard found with " +
            QString(bySerial ? QStringLiteral("serial number ") : QStringLiteral("path "))
                .toStdString() +
            wanted.toStdString() + " (see vantrelctl list).");
    return records;
}

CliSession::CliSession(const CliOptions& options, QTextStream& err, KeyboardChoice choice)
    : m_choice(choice), m_err(err) {
    if (options.device.startsWith(kSerialPrefix) || options.device.startsWith(kPathPrefix))
        m_pick = options.device;
    const bool socket = options.device.startsWith(kSocketPrefix);
    // This branch is tested first, so with a device directory given the virtual and HID backends
    // are not used, whatever --device says.
    if (!options.deviceDir.isEmpty() || socket) {
        auto sockets = std::make_unique<SocketBackend>(m_clock);
        if (!options.deviceDir.isEmpty())
            sockets->watchDirectory(options.deviceDir);
        if (socket)
            sockets->watchSocket(options.device.mid(kSocketPrefix.size()));
        sockets->scanNow();
        m_backend = std::move(sockets);
    } else if (options.device == QLatin1String("sim")) {
        auto sim = std::make_unique<InProcessBackend>(m_clock);
        try {
            sim->addKeyboard(sim::modelByName(options.simModel.toStdString()));
        } catch (const std::exception& e) {
            throw UsageError(e.what());
        }
        // Taken before the move below, which empties sim; the pointer stays good as long as
        // m_backend owns the object.
        m_simBackend = sim.get();
        m_backend = std::move(sim);
    } else {
        m_backend = std::make_unique<HidapiBackend>(m_clock);
    }

    m_sdk = std::make_unique<DeviceSdk>(*m_backend, m_clock);
    if (options.timeoutMs)
        m_sdk->deviceBase().setDefaultTimeout(*options.timeoutMs);
    m_waitForKeyboard = options.waitForKeyboard;
    // With --trace every report written and received is printed.
    m_traceStart = m_clock.nowMs();
    if (options.trace)
        m_sdk->deviceBase().hidService().setTracer([this](TraceDirection direction,
                                                          quint8 reportId, const QByteArray& data,
                                                          qint64 t) {
            // Times count from the session's start: a report at clock 5250 with m_traceStart 5000
            // is passed on as 250.
            m_err << formatTraceLine(direction, reportId, data, t - m_traceStart) << '\n';
            m_err.flush();
        });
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
            // Opening is only a probe here: the first device that refuses supplies the message,
            // and one that opens is closed again at once.
            if (!device->open())
                throw NoDeviceError(device->openError().toStdString());
            device->close();
        }
        throw NoDeviceError("No keyboard found. Plug one in (or use --device sim for the "
                            "built-in virtual keyboard).");
    }
    records = picked(std::move(records));
    // Counted after picked(), so naming one of three keyboards by its serial leaves one record and
    // passes.
    if (m_choice == KeyboardChoice::OnlyOne && records.size() > 1) {
        QStringList found;
        for (const auto& record : records)
            found << keyboardDescription(record);
        throw UsageError(
            "several keyboards are connected and this command changes what a "
            "keyboard holds; name one with --device serial:SN or --device path:PATH:\n  " +
            found.join(QStringLiteral("\n  ")).toStdString());
    }
    // The wired interface is preferred over the receiver of the same keyboard.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        // A true sorts before a false, and the stable sort keeps the found order among equals:
        // receiver, wired A, wired B becomes wired A, wired B, receiver.
        return (a.usagePage == kUsagePageWired) > (b.usagePage == kUsagePageWired);
    });
    const DeviceRecord chosen = records.front();
    auto opened = co_await m_sdk->deviceBase().init(chosen.id);
    // --wait: another program holds the keyboard; it is opened once that program lets it go.
    while (!opened && m_waitForKeyboard && m_sdk->deviceBase().hidService().lastOpenWasHeld()) {
        // The number of retries has no limit: a keyboard let go after 600 ms is opened by the
        // third retry, at about 750 ms. An open that fails for another reason ends the loop.
        co_await delay(m_clock, kHeldRetryMs);
        opened = co_await m_sdk->deviceBase().init(chosen.id);
    }
    if (!opened) {
        const QString why = m_sdk->deviceBase().hidService().lastOpenError();
        throw NoDeviceError(why.isEmpty() ? "The keyboard could not be opened."
                                          : why.toStdString());
    }
    co_return *opened;
}

} // namespace vantrel::cli
