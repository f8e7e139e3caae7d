/*
 * Finds keyboards through a HidBackend, gives each device object an id and keeps one of them
 * selected. Listing and requesting only fill m_hidDevices; initAndConnectDevice() turns an entry
 * into the selection, m_device and m_id. Opening takes the lock, opens the device and puts a fresh
 * InputReportManager in m_manager. The send methods go through that manager and throw while there
 * is none. Closing drops manager and lock but keeps the selection, which lets reconnection() open
 * it again.
 */
#include "device/hid_service.h"

#include "device/delay.h"
#include "protocol/error.h"
#include "protocol/supported_devices.h"

#include <QUuid>
#include <algorithm>
#include <utility>

namespace vantrel {

QString newDeviceId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

HidService::HidService(HidBackend& backend, Clock& clock, std::vector<HidFilter> configs,
                       std::vector<int> usage, std::vector<int> usagePage)
    : m_backend(backend), m_clock(clock), m_configs(std::move(configs)), m_usage(std::move(usage)),
      m_usagePage(std::move(usagePage)) {
    // Stands in until setChooser() is called. The empty check comes first because front() on an
    // empty vector is undefined behaviour.
    m_chooser = [](std::vector<HidDevicePtr> candidates) -> QCoro::Task<std::vector<HidDevicePtr>> {
        if (candidates.empty())
            co_return std::vector<HidDevicePtr>{};
        co_return std::vector<HidDevicePtr>{candidates.front()};
    };
}

// A send in progress holds its own reference to the manager, so dropping m_manager alone would not
// end its wait; it has to be detached explicitly.
HidService::~HidService() {
    if (m_manager)
        m_manager->detach();
}

// Captures copies of the counter pointer and the tracer rather than `this`. Outgoing reports are
// counted even when no tracer is set.
FrameTracer HidService::countingTracer() const {
    return [written = m_reportsWritten, tracer = m_tracer](TraceDirection direction,
                                                            quint8 reportId, const QByteArray& data,
                                                            qint64 timeMs) {
        if (direction == TraceDirection::Out)
            ++*written;
        if (tracer)
            tracer(direction, reportId, data, timeMs);
    };
}

bool HidService::carriesVendorCollection(const HidDevicePtr& device) const {
    return hasCollection(device->info(), m_usage, m_usagePage);
}

std::vector<HidDevicePtr>
HidService::filterHIDDevices(const std::vector<HidDevicePtr>& devices) const {
    // Selects by collection usage and usage page, whereas requestDevice() matches candidates
    // against m_configs. A device can therefore be offered to the chooser and still not appear in
    // getDevices().
    std::vector<HidDevicePtr> kept;
    std::copy_if(devices.begin(), devices.end(), std::back_inserter(kept),
                 [this](const HidDevicePtr& d) { return carriesVendorCollection(d); });
    return kept;
}

std::vector<HidDevicePtr> HidService::getDevices() {
    if (!m_backend.isAvailable())
        throw Error("HID access is not available on this system");
    return filterHIDDevices(m_backend.accessibleDevices());
}

QCoro::Task<std::vector<DeviceRecord>> HidService::devices(bool isUpgrading) {
    // Stands outside the try on purpose: missing HID access still reaches the caller as an
    // exception, while a failed request below only yields an empty list.
    auto found = getDevices();
    if (found.empty()) {
        try {
            co_await requestDevice();
        } catch (const std::exception&) {
            co_return std::vector<DeviceRecord>{};
        }
    }
    // Reads the backend again instead of using `found`, because the request may have made more
    // devices accessible.
    co_return accessibleRecords(isUpgrading);
}

std::vector<DeviceRecord> HidService::accessibleRecords(bool isUpgrading) {
    std::vector<DeviceRecord> records;
    for (const auto& device : getDevices())
        records.push_back(tagDevice(device, isUpgrading));
    return records;
}

QCoro::Task<HidDevicePtr> HidService::requestDevice() {
    if (!m_backend.isAvailable())
        throw Error("HID access is not available on this system");
    updateDeviceStatus(QString::fromLatin1(ConnectStatus::CONNECT_STATUS_WAITING));

    std::vector<HidDevicePtr> candidates;
    for (const auto& device : m_backend.presentDevices()) {
        const auto info = device->info();
        if (std::any_of(m_configs.begin(), m_configs.end(),
                        [&info](const HidFilter& f) { return matchesFilter(info, f); }))
            candidates.push_back(device);
    }

    std::vector<HidDevicePtr> chosen;
    // The failure is kept so that the status can return to INACTIVE before the caller sees the
    // exception. Without that step, listeners would stay at WAITING after a chooser that threw.
    std::exception_ptr failure;
    try {
        chosen = co_await m_chooser(candidates);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        updateDeviceStatus(QString::fromLatin1(ConnectStatus::CONNECT_STATUS_INACTIVE));
        std::rethrow_exception(failure);
    }
    if (chosen.empty()) {
        updateDeviceStatus(QString::fromLatin1(ConnectStatus::CONNECT_STATUS_INACTIVE));
        co_return HidDevicePtr{};
    }
    // Every chosen device gets an id and a record, though only the first is returned. Tagging
    // comes before the ACTIVE status so that the published device list already contains them.
    for (const auto& device : chosen)
        tagDevice(device, false);
    updateDeviceStatus(QString::fromLatin1(ConnectStatus::CONNECT_STATUS_ACTIVE));
    // Not selected: the caller opens a keyboard through init() when it wants one.
    HidDevicePtr first = chosen.front();
    co_return first;
}

DeviceRecord HidService::makeRecord(const HidDevicePtr& device, const QString& id) const {
    const auto info = device->info();
    DeviceRecord record;
    record.data = device;
    record.id = id;
    // The usage comes from this service's configuration, the usage page from the device's own
    // first collection, so the two need not describe the same collection.
    record.usage = m_usage.empty() ? 1 : m_usage.front();
    record.usagePage = info.collections.isEmpty() ? -1 : info.collections.front().usagePage;
    record.vendorId = info.vendorId;
    record.productId = info.productId;
    record.productName = info.productName;
    record.collections = info.collections;
    return record;
}

DeviceRecord HidService::tagDevice(const HidDevicePtr& device, bool isUpgrading) {
    // An id already on the device object wins, so tagging twice keeps the id and just refreshes
    // the record. An untagged device gets a new id, except during an upgrade: with m_id "a1" it
    // becomes "a1" too and replaces the record stored under that id.
    QString id = device->linkId;
    if (id.isEmpty())
        id = isUpgrading && !m_id.isEmpty() ? m_id : newDeviceId();
    device->linkId = id;
    DeviceRecord record = makeRecord(device, id);
    m_hidDevices[id] = record;
    return record;
}

QCoro::Task<std::optional<DeviceRecord>> HidService::initAndConnectDevice(const QString& id) {
    if (id.isEmpty())
        co_return std::nullopt;
    auto it = m_hidDevices.find(id);
    if (it == m_hidDevices.end())
        co_return std::nullopt;
    // The selection changes before the open is tried. After a refused open the new device stays
    // selected, and lastOpenError() tells why.
    m_device = it->second.data;
    m_id = id;
    if (!open())
        co_return std::nullopt;
    co_return m_hidDevices.at(id);
}

bool HidService::open() {
    if (!m_device)
        throw Error(ErrorKind::KeyboardGone, failure::kNoDevice);
    return openSelected();
}

bool HidService::openSelected() {
    m_lastOpenError.clear();
    m_lastOpenHeld = false;
    // A device that is already open skips the lock and the open call but still gets a new manager
    // below, and with it the tracer set most recently.
    if (!m_device->isOpen()) {
        if (!lockSelected())
            return false;
        if (!m_device->open()) {
            m_lastOpenError = m_device->openError();
            // Gives the keyboard back at once, so a failed open does not keep other programs from
            // using it.
            m_lock.reset();
            return false;
        }
    }
    // Swap before detaching: detaching ends a waiting exchange at once, and whatever runs next
    // must already see the new manager.
    auto previous =
        std::exchange(m_manager, std::make_shared<InputReportManager>(m_device, m_clock,
                                                                      countingTracer()));
    if (previous)
        previous->detach();
    m_manager->setAnswerLeadingBytes(answerLeadingBytes());
    // Each manager has its own channel, so the forwarding has to be subscribed anew on every open.
    m_manager->events().inputReport.subscribe(
        [this](const InputReportEvent& report) { m_events.inputReport.publish(report); });
    m_isInputReportListenerSetup = true;
    return true;
}

bool HidService::lockSelected() {
    const HidDeviceInfo info = m_device->info();
    // Two cases need no new lock: a device that is not shared with other programs, and a path
    // whose lock this service already holds from an earlier open.
    if (!m_device->sharedWithOtherPrograms() || (m_lock && m_lock->devicePath() == info.path))
        return true;
    m_lock.reset();
    QString heldBy;
    m_lock = DeviceLock::acquire(info.path, heldBy);
    if (m_lock)
        return true;
    const QString name = info.productName.isEmpty() ? info.path : info.productName;
    m_lastOpenHeld = true;
    m_lastOpenError =
        QStringLiteral("%1 is in use by %2; close the keyboard there first (one program talks to "
                       "a keyboard at a time).")
            .arg(name, heldBy);
    return false;
}

void HidService::closeDevice() {
    m_lock.reset();
    if (!m_device)
        return;
    // Clear before detaching: detaching ends a waiting exchange at once, and the next queued
    // command must find no manager rather than the one being discarded.
    if (auto previous = std::exchange(m_manager, nullptr))
        previous->detach();
    m_isInputReportListenerSetup = false;
    try {
        m_device->close();
    } catch (...) {
        // Closing a device that already left is not an error worth reporting.
    }
}

// Yields true when the device was opened again, and nullopt when another reconnection is running,
// when a step failed or when the device was already open. Failures are not thrown; after a failed
// open the reason is in lastOpenError().
QCoro::Task<std::optional<bool>> HidService::reconnection(HidDevicePtr device, QString id,
                                                          bool isUpgrading) {
    if (m_isReconnecting)
        co_return std::nullopt;
    // Must be set before the wait below: the event loop runs during those 100 ms, and a second
    // call arriving then has to be turned away.
    m_isReconnecting = true;
    std::optional<bool> result;
    try {
        closeDevice();
        co_await delay(m_clock, 100);
        if (!m_device && !isUpgrading)
            throw Error(ErrorKind::KeyboardGone, failure::kNoDevice);
        if (m_id != id && device->linkId.isEmpty() && !isUpgrading) {
            id = newDeviceId();
            device->linkId = id;
        }
        // In an upgrade the keyboard comes back as a different device object, so that object takes
        // over the selection and carries on under the given id. This also makes m_device non-null
        // for the record below.
        if (isUpgrading) {
            m_device = device;
            m_device->linkId = id;
        }
        m_hidDevices[id] = makeRecord(m_device, id);
        if (!m_device->isOpen()) {
            if (!openSelected())
                throw Error(ErrorKind::KeyboardGone, m_lastOpenError.toStdString());
            result = true;
        }
    } catch (...) {
        result.reset();
    }
    m_isReconnecting = false;
    co_return result;
}

int HidService::deviceUsagePage() const {
    if (!m_device)
        return -1;
    const auto collections = m_device->info().collections;
    return collections.isEmpty() ? -1 : collections.front().usagePage;
}

std::size_t HidService::answerLeadingBytes() const {
    constexpr std::size_t kForeignUsagePageBytes = 4;
    const int page = deviceUsagePage();
    // A device without collections reports page -1 and is treated like any other foreign page.
    return page == kUsagePageWired || page == kUsagePageReceiver ? 0 : kForeignUsagePageBytes;
}

std::optional<DeviceRecord> HidService::selectedRecord() const {
    if (!m_device)
        return std::nullopt;
    auto it = m_hidDevices.find(m_id);
    // The stored record counts only if it refers to the very object that is selected. Otherwise a
    // record is built on the spot and not stored, so the map stays unchanged.
    if (it != m_hidDevices.end() && it->second.data == m_device)
        return it->second;
    return makeRecord(m_device, m_id);
}

void HidService::updateDeviceStatus(std::optional<QString> status) {
    if (status)
        m_requestDeviceStatus = *status;
    // Listeners of deviceStatus run before those of deviceInfo. The list is built after the first
    // publication, so it includes what those handlers changed.
    m_events.deviceStatus.publish(DeviceStatusEvent{m_requestDeviceStatus});
    std::vector<DeviceRecord> all;
    for (const auto& [id, record] : m_hidDevices)
        all.push_back(record);
    m_events.deviceInfo.publish(DeviceInfoEvent{m_requestDeviceStatus, selectedRecord(), all});
}

std::shared_ptr<InputReportManager> HidService::requireManager() const {
    if (!m_manager)
        throw Error(ErrorKind::KeyboardGone, failure::kNoManager);
    return m_manager;
}

QCoro::Task<std::optional<Bytes>>
HidService::sendReportAndWaitResponse(Frame report, std::optional<qint64> sendTime,
                                      qint64 timeout) {
    // The local pointer keeps this manager alive across the await, even if a close or reopen
    // replaces m_manager meanwhile. An empty answer list becomes nullopt.
    auto manager = requireManager();
    auto answers = co_await manager->sendAndWait(std::vector<Frame>(1, report),
                                                 SendOptions{1, timeout, sendTime});
    if (answers.empty())
        co_return std::nullopt;
    co_return answers.front();
}

QCoro::Task<std::optional<Bytes>>
HidService::sendMultipleReportsAndWaitResponse(std::vector<Frame> reports,
                                               std::optional<qint64> sendTime, qint64 timeout) {
    auto manager = requireManager();
    // The 1 is the number of answers for the whole batch, not per frame: three frames still wait
    // for a single answer.
    auto answers =
        co_await manager->sendAndWait(std::move(reports), SendOptions{1, timeout, sendTime});
    if (answers.empty())
        co_return std::nullopt;
    co_return answers.front();
}

QCoro::Task<std::vector<Bytes>>
HidService::sendReportAndWaitMultipleResponses(Frame report, int expectedResponses,
                                               std::optional<qint64> sendTime, qint64 timeout) {
    auto manager = requireManager();
    co_return co_await manager->sendAndWait(std::vector<Frame>(1, report),
                                            SendOptions{expectedResponses, timeout, sendTime});
}

QCoro::Task<void> HidService::sendDataNoResponse(Frame report) {
    auto manager = requireManager();
    co_await manager->sendReport(report);
}

} // namespace vantrel
