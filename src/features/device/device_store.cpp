/*
 * Keeps the list of keyboards, the chosen one and what it reported about itself, and opens it
 * through the DeviceSdk. A connect lists the records, picks one, marks it selected and then opens
 * it; when a receiver and a cable show the same ids, the wired record is parked instead until
 * confirmWiredDevice or dismissConflict. Plug events arrive in onUsbChange, which the first
 * connectDevice subscribes, so the list does not follow plugging before that call. Setters store
 * first and emit afterwards, so a directly connected slot reads the new state.
 */
#include "features/device/device_store.h"

#include "device/device_monitor.h"
#include "device/flow_owner.h"
#include "device/sdk_events.h"
#include "protocol/version.h"

#include <QTimer>

#include <algorithm>

namespace vantrel {

namespace {

constexpr const char* kConnect = "connect";
constexpr const char* kDisconnect = "disconnect";
constexpr const char* kUpgradingDisconnect = "isUpgrading_disconnect";
constexpr const char* kDevicePath = "/device";

} // namespace

DeviceStore::DeviceStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

void DeviceStore::setCurrentDevice(DeviceIds ids) {
    // Setting the ids already held emits nothing; the flag setters below emit on each call, even
    // for an unchanged value.
    if (m_currentDevice == ids)
        return;
    m_currentDevice = ids;
    emit changed();
}

void DeviceStore::setChangeDevice(bool on) {
    m_isChangeDevice = on;
    emit changed();
}

void DeviceStore::setChangeDeviceOver(std::optional<bool> value) {
    m_changeDeviceOver = value;
    emit changed();
}

void DeviceStore::setUpdateStatus(bool on) {
    m_isUpdate = on;
    emit changed();
}

void DeviceStore::setHasNewVersion(bool on) {
    m_hasNewVersion = on;
    emit changed();
}

bool DeviceStore::isCheckVersion(const QString& threshold) const {
    return vantrel::isCheckVersion(m_version.text(), threshold.toStdString());
}

int DeviceStore::compareVersion(const QString& a, const QString& b) {
    // The qualifier is needed: inside the class the member's name hides the free function of the
    // same name.
    return vantrel::compareVersion(a.toStdString(), b.toStdString());
}

// Records with equal vendor and product ids form one group, and the first group holding both a
// receiver and a wired record wins. With the list [A wired, B receiver, A receiver], the pass for
// A scans the whole list, finds both and returns them; B is not looked at. A group with just one
// of the two kinds is no conflict.
std::optional<WiredWirelessConflict>
DeviceStore::checkWiredWirelessConflict(const std::vector<DeviceRecord>& records) {
    // Groups in order of first appearance: walk the records and look each group up once.
    std::vector<DeviceIds> seen;
    for (const DeviceRecord& first : records) {
        const DeviceIds ids{first.vendorId, first.productId};
        if (std::find(seen.begin(), seen.end(), ids) != seen.end())
            continue;
        seen.push_back(ids);
        const DeviceRecord* wireless = nullptr;
        const DeviceRecord* wired = nullptr;
        for (const DeviceRecord& r : records) {
            if (r.vendorId != ids.vendorId || r.productId != ids.productId)
                continue;
            if (!wireless && r.usagePage == kReceiverUsagePage)
                wireless = &r;
            if (!wired && r.usagePage == kWiredUsagePage)
                wired = &r;
        }
        if (wireless && wired)
            return WiredWirelessConflict{*wireless, *wired};
    }
    return std::nullopt;
}

// The result is false because nothing has been opened yet: connectDevice passes it on as "not
// connected", and the wired record waits in m_pendingWired for the user's answer.
bool DeviceStore::handleWiredWirelessConflict(const DeviceRecord& wired) {
    m_pendingWired = wired;
    emit wiredWirelessConflict(wired.productName);
    return false;
}

QCoro::Task<void> DeviceStore::confirmWiredDevice() {
    if (!m_pendingWired)
        co_return;
    DeviceRecord wired = *m_pendingWired;
    // Cleared before the first suspension, so a second confirmation arriving while the keyboard
    // opens finds nothing pending and returns.
    m_pendingWired.reset();
    select(wired);
    co_await openRecord(wired);
    emit navigateToDevice();
}

void DeviceStore::dismissConflict() {
    m_pendingWired.reset();
}

// Sets the record and its ids together. The ids live longer: reset() and a failed
// connectSameKeyboard drop m_device but leave m_currentDevice.
void DeviceStore::select(const DeviceRecord& record) {
    m_device = record;
    m_currentDevice = {record.vendorId, record.productId};
    emit changed();
}

// Takes the record by value so that the coroutine keeps its own copy while init is awaited.
QCoro::Task<void> DeviceStore::openRecord(DeviceRecord record) {
    // A device that does not open still counts as chosen: its reads fail and say so.
    try {
        co_await m_sdk.deviceBase().init(record.id);
    } catch (...) {
    }
    m_connectDeviceStatus = true;
    emit changed();
}

QCoro::Task<bool> DeviceStore::connectDevice(bool firstConnect, QString currentPath) {
    Q_UNUSED(firstConnect) // screened devices are not consulted in this build
    if (!m_usbSubscribed) {
        // Subscribed once: repeated connect attempts would otherwise run the handler repeatedly.
        m_usbSubscribed = true;
        m_sdk.deviceBase().events().usbChange.subscribe(
            [this](const UsbChangeEvent& event) { onUsbChange(event); });
    }
    const bool listed = co_await listDevicesAsking();
    if (!listed || m_devices.empty())
        co_return false;
    const std::vector<DeviceRecord> records = m_devices;

    std::optional<DeviceRecord> chosen;
    // On a device page the keyboard already in use is looked for first, by ids, and a match skips
    // the conflict question. A path such as "/device/keys" qualifies because the text only has to
    // be contained.
    if (m_currentDevice.isSet() && currentPath.contains(QLatin1String(kDevicePath))) {
        for (const DeviceRecord& r : records)
            if (r.vendorId == m_currentDevice.vendorId &&
                r.productId == m_currentDevice.productId) {
                chosen = r;
                break;
            }
    }
    if (!chosen) {
        if (const auto conflict = checkWiredWirelessConflict(records))
            co_return handleWiredWirelessConflict(conflict->wiredDevice);
        // front() is valid here: an empty list has already returned false above.
        chosen = records.front();
    }
    select(*chosen);
    co_await openRecord(*chosen);
    co_return true;
}

// Turns a failed read into an empty result; m_version then keeps its earlier value, since
// readProtocolVersion stores only after the answer has arrived.
QCoro::Task<std::optional<ProtocolVersion>> DeviceStore::getProtocolVersion() {
    std::optional<ProtocolVersion> read;
    try {
        read = co_await readProtocolVersion();
    } catch (...) {
        read.reset();
    }
    co_return read;
}

QCoro::Task<ProtocolVersion> DeviceStore::readProtocolVersion() {
    const ProtocolVersion read = co_await m_sdk.deviceController().getDeviceProtocol();
    m_version = read;
    emit versionChanged();
    emit changed();
    co_return read;
}

QCoro::Task<DeviceIdentity> DeviceStore::getDeviceInfo() {
    DeviceIdentity identity = co_await m_sdk.deviceController().getDevicesInfo();
    adoptIdentity(identity);
    co_return identity;
}

// Shared by getDeviceInfo and openIfSerial, so the three-mode flag is derived from the same
// identity that is stored.
void DeviceStore::adoptIdentity(const DeviceIdentity& identity) {
    m_info = identity;
    m_isthreeDevice = isThreeModeDevice(identity);
    emit changed();
}

// Opens the listed keyboards one after another until one reports the serial `sn`. A failed listing
// returns early and leaves the selection alone; only a full search without a match clears it.
QCoro::Task<bool> DeviceStore::connectSameKeyboard(std::string sn) {
    const bool listed = co_await listDevicesAsking();
    if (!listed)
        co_return false;
    // A copy, because a plug event during the awaits below can replace m_devices and would
    // invalidate the loop's iterators.
    const std::vector<DeviceRecord> records = m_devices;
    for (const DeviceRecord& record : records) {
        const bool same = co_await openIfSerial(record, sn);
        if (same)
            co_return true;
    }
    m_device.reset();
    m_connectDeviceStatus = false;
    emit changed();
    co_return false;
}

QCoro::Task<bool> DeviceStore::openIfSerial(DeviceRecord record, std::string sn) {
    m_sdk.deviceBase().closeDevice();
    std::exception_ptr failure;
    std::optional<DeviceIdentity> identity;
    try {
        co_await m_sdk.deviceBase().init(record.id);
        identity = co_await m_sdk.deviceController().getDevicesInfo();
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled flow has to end the whole search; returning false would make connectSameKeyboard
    // go on to open the next keyboard. Other failures just count as "not this one".
    if (isCancelled(failure))
        std::rethrow_exception(failure);
    if (!identity || identity->sn != sn) {
        // A keyboard that cannot say who it is, or another one: not the keyboard shown.
        m_sdk.deviceBase().closeDevice();
        co_return false;
    }
    // Selected only once the serial matches, so the keyboards tried on the way never show up as
    // the chosen one.
    select(record);
    m_connectDeviceStatus = true;
    adoptIdentity(*identity);
    co_return true;
}

QCoro::Task<DeviceFeatureSet> DeviceStore::getDeviceFunction() {
    co_return co_await m_sdk.deviceController().getDeviceFeature();
}

QCoro::Task<bool> DeviceStore::listDevicesAsking() {
    std::vector<DeviceRecord> records;
    bool failed = false;
    try {
        records = co_await m_sdk.deviceBase().getDevices();
    } catch (...) {
        failed = true;
    }
    if (failed)
        co_return false;
    storeDevices(std::move(records));
    co_return true;
}

// Contains no co_await, so the work is finished when the call returns; onUsbChange relies on this
// when it drops the task.
QCoro::Task<bool> DeviceStore::refreshDevices() {
    std::vector<DeviceRecord> records;
    bool listed = true;
    try {
        records = m_sdk.deviceBase().listAccessibleDevices();
    } catch (...) {
        // No HID access: the list shown stays as it was.
        listed = false;
    }
    if (listed)
        storeDevices(std::move(records));
    co_return listed;
}

void DeviceStore::storeDevices(std::vector<DeviceRecord> records) {
    m_devices = std::move(records);
    emit devicesChanged();
}

QCoro::Task<HidDevicePtr> DeviceStore::requestDevice() {
    return m_sdk.deviceBase().hidService().requestDevice();
}

// The empty check keeps a device without a link id from matching a record whose id is empty too.
bool DeviceStore::isSelected(const HidDevicePtr& device) const {
    return device && m_device && !device->linkId.isEmpty() && device->linkId == m_device->id;
}

void DeviceStore::setDeviceChooser(DeviceChooser chooser) {
    m_sdk.deviceBase().hidService().setChooser(std::move(chooser));
}

// Closes the current keyboard before opening the other. The result says whether the open worked,
// while the selection moves to `id` whenever the list contains it, even after a failed open.
QCoro::Task<bool> DeviceStore::selectDevice(QString id) {
    m_sdk.deviceBase().closeDevice();
    std::optional<DeviceRecord> opened;
    try {
        opened = co_await m_sdk.deviceBase().init(id);
    } catch (...) {
        opened.reset();
    }
    co_await refreshDevices();
    for (const DeviceRecord& r : m_devices)
        if (r.id == id) {
            select(r);
            break;
        }
    co_return opened.has_value();
}

// The device list, the chosen ids, the update flag and the new-version flag are left as they are.
void DeviceStore::reset() {
    m_device.reset();
    m_connectDeviceStatus = false;
    m_version = {};
    m_info.reset();
    m_isthreeDevice = false;
    m_isChangeDevice = false;
    m_changeDeviceOver.reset();
    m_pendingWired.reset();
    emit versionChanged();
    emit changed();
}

void DeviceStore::onUsbChange(const UsbChangeEvent& event) {
    if (event.type == QLatin1String(kConnect) && event.reconnect.value_or(false)) {
        setChangeDeviceOver(true);
        // Makes the value a pulse: true now, empty again on a later turn of the event loop. With
        // `this` as context the timer is dropped if the store is destroyed first.
        QTimer::singleShot(0, this, [this] { setChangeDeviceOver(std::nullopt); });
    }
    const bool leaving = event.type == QLatin1String(kDisconnect) ||
                         event.type == QLatin1String(kUpgradingDisconnect);
    // During an update a vanishing keyboard is expected, so it is not reported as disconnected.
    // Outside one, only a device with the chosen ids counts, and the signal goes out before the
    // list is read again below.
    if (leaving && event.device && !m_isUpdate) {
        const HidDeviceInfo info = event.device->info();
        if (info.vendorId == m_currentDevice.vendorId &&
            info.productId == m_currentDevice.productId)
            emit disconnected(m_isUpdate);
    }
    if ((event.type == QLatin1String(kConnect) || event.type == QLatin1String(kDisconnect)) &&
        !m_isUpdate)
        refreshDevices();
}

} // namespace vantrel
