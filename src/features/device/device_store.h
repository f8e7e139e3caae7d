#pragma once

// The `device` store: which keyboard is selected and open, and what it says about itself.

#include "device/device_sdk.h"
#include "protocol/device_protocol.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// Usage pages of the two ways one keyboard can be reached.
inline constexpr int kWiredUsagePage = 0xFFB0;
inline constexpr int kReceiverUsagePage = 0xFF80;

struct DeviceIds {
    int vendorId = 0;
    int productId = 0;
    bool isSet() const { return vendorId != 0 || productId != 0; }
    bool operator==(const DeviceIds&) const = default;
};

struct WiredWirelessConflict {
    DeviceRecord wirelessDevice;
    DeviceRecord wiredDevice;
};

class DeviceStore : public QObject {
    Q_OBJECT
public:
    DeviceStore(DeviceSdk& sdk, QObject* parent = nullptr);

    DeviceSdk& sdk() { return m_sdk; }

    // State.
    DeviceIds currentDevice() const { return m_currentDevice; }
    void setCurrentDevice(DeviceIds ids);
    const std::vector<DeviceRecord>& devices() const { return m_devices; }
    const std::optional<DeviceRecord>& device() const { return m_device; }
    QString selectedId() const { return m_device ? m_device->id : QString(); }
    bool connectDeviceStatus() const { return m_connectDeviceStatus; }
    const ProtocolVersion& version() const { return m_version; }
    QString versionText() const { return QString::fromStdString(m_version.text()); }
    const std::optional<DeviceIdentity>& info() const { return m_info; }
    bool isthreeDevice() const { return m_isthreeDevice; }
    bool isBootLoader() const { return m_info && m_info->isBootLoader(); }
    bool isChangeDevice() const { return m_isChangeDevice; }
    void setChangeDevice(bool on);
    // Empty = none; otherwise false while switching and a pulse of true afterwards.
    std::optional<bool> changeDeviceOver() const { return m_changeDeviceOver; }
    void setChangeDeviceOver(std::optional<bool> value);
    bool isUpdate() const { return m_isUpdate; }
    void setUpdateStatus(bool on);
    bool hasNewVersion() const { return m_hasNewVersion; }
    void setHasNewVersion(bool on);

    // Whether the connected keyboard's protocol version is at or above `threshold`; closed until
    // the version has been read.
    bool isCheckVersion(const QString& threshold) const;
    static int compareVersion(const QString& a, const QString& b);

    // Lists the keyboards, picks one (wired before receiver) and opens it. `currentPath` is the
    // route shown now: on "/device" the remembered ids are preferred. On a wired/receiver conflict
    // `wiredWirelessConflict` is emitted and false yielded; the UI answers with
    // confirmWiredDevice() or dismissConflict().
    QCoro::Task<bool> connectDevice(bool firstConnect = false, QString currentPath = {});
    static std::optional<WiredWirelessConflict>
    checkWiredWirelessConflict(const std::vector<DeviceRecord>& records);
    // Asks the user (signal) and yields false at once.
    bool handleWiredWirelessConflict(const DeviceRecord& wired);
    // The user confirmed the dialog: open the wired keyboard; "navigateToDevice" follows.
    QCoro::Task<void> confirmWiredDevice();
    void dismissConflict();
    bool conflictPending() const { return m_pendingWired.has_value(); }

    // Reads the protocol version; false (nothing changed) on any failure.
    QCoro::Task<std::optional<ProtocolVersion>> getProtocolVersion();
    // The same read for callers that need the failure: it propagates.
    QCoro::Task<ProtocolVersion> readProtocolVersion();
    // Reads the identity; failures propagate.
    QCoro::Task<DeviceIdentity> getDeviceInfo();
    QCoro::Task<DeviceFeatureSet> getDeviceFunction();

    // Lists the accessible devices again into `devices`, never asking the user for access (a
    // plug or unplug must not open the chooser); false (the list unchanged) when listing failed.
    QCoro::Task<bool> refreshDevices();
    // "Add a device": asks for a keyboard the program may not reach yet; yields it, or null when
    // the user chose none. Throws when HID access does not exist or the platform fails. Nothing
    // is selected or opened: the open keyboard stays open.
    QCoro::Task<HidDevicePtr> requestDevice();
    // Whether `device` is the keyboard open now (choosing it again adds nothing).
    bool isSelected(const HidDevicePtr& device) const;
    // Picks among several matching keyboards when one is requested (the desktop program's
    // dialog); without one the first match is taken.
    void setDeviceChooser(DeviceChooser chooser);
    // After the keyboard left the bus and came back under other ids (a gamepad mode change):
    // opens the listed keyboard whose identity reads serial `sn`, trying each in turn. False,
    // with nothing open, when none does; another keyboard is never kept open in its place.
    QCoro::Task<bool> connectSameKeyboard(std::string sn);
    // Device switcher: closes the open keyboard and opens the one with `id`.
    QCoro::Task<bool> selectDevice(QString id);
    // Drops everything learnt from the last keyboard (after it was unplugged).
    void reset();

signals:
    void changed();
    void versionChanged();
    void devicesChanged();
    // The same keyboard is reachable wired and through its receiver: ask the user.
    void wiredWirelessConflict(const QString& wiredProductName);
    // The user confirmed the conflict dialog and the wired keyboard is open.
    void navigateToDevice();
    // "disconnect" on the application's events: the selected keyboard left (flag: an upgrade
    // runs).
    void disconnected(bool isUpdate);

private:
    void onUsbChange(const UsbChangeEvent& event);
    // Lists the devices, asking the user for access when none is accessible (connecting).
    QCoro::Task<bool> listDevicesAsking();
    void storeDevices(std::vector<DeviceRecord> records);
    void select(const DeviceRecord& record);
    QCoro::Task<void> openRecord(DeviceRecord record);
    // Opens `record` and keeps it open when its identity reads serial `sn`.
    QCoro::Task<bool> openIfSerial(DeviceRecord record, std::string sn);
    void adoptIdentity(const DeviceIdentity& identity);

    DeviceSdk& m_sdk;
    DeviceIds m_currentDevice;
    std::vector<DeviceRecord> m_devices;
    std::optional<DeviceRecord> m_device;
    bool m_connectDeviceStatus = false;
    ProtocolVersion m_version;
    std::optional<DeviceIdentity> m_info;
    bool m_isthreeDevice = false;
    bool m_isChangeDevice = false;
    std::optional<bool> m_changeDeviceOver;
    bool m_isUpdate = false;
    bool m_hasNewVersion = false;
    std::optional<DeviceRecord> m_pendingWired;
    bool m_usbSubscribed = false;
};

} // namespace vantrel
