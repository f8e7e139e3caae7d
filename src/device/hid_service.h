#pragma once

#include "device/clock.h"
#include "device/device_lock.h"
#include "device/event_channel.h"
#include "device/frame_trace.h"
#include "device/input_report_manager.h"
#include "device/transport/hid_transport.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

// What the device link keeps for every device it has seen.
struct DeviceRecord {
    HidDevicePtr data;
    QString id;
    int usage = 1;
    int usagePage = -1; // of the first collection
    int vendorId = -1;
    int productId = -1;
    QString productName;
    QList<HidCollection> collections;
};

namespace ConnectStatus {
inline constexpr const char* CONNECT_STATUS_ACTIVE = "ACTIVE";
inline constexpr const char* CONNECT_STATUS_WAITING = "WAITING";
inline constexpr const char* CONNECT_STATUS_INACTIVE = "INACTIVE";
} // namespace ConnectStatus

struct DeviceStatusEvent {
    QString status;
};
struct DeviceInfoEvent {
    QString status;
    std::optional<DeviceRecord> device;
    std::vector<DeviceRecord> deviceList;
};

// Lets the user pick among the present keyboards that match the filters; yields the chosen
// devices (empty when the user chose none). The desktop program shows a dialog; without one the
// first match is taken.
using DeviceChooser =
    std::function<QCoro::Task<std::vector<HidDevicePtr>>(std::vector<HidDevicePtr> candidates)>;

// What the HID service reports: its selection state, its device list, and every input report
// of the open device.
struct HidServiceEvents {
    EventChannel<DeviceStatusEvent> deviceStatus{"deviceStatus"};
    EventChannel<DeviceInfoEvent> deviceInfo{"deviceInfo"};
    EventChannel<InputReportEvent> inputReport{"inputReport"};
};

// The single owner of HID devices: lists them, gives each device object a stable id, opens and
// closes the selected one and forwards its input reports.
class HidService {
public:
    HidService(HidBackend& backend, Clock& clock, std::vector<HidFilter> configs,
               std::vector<int> usage, std::vector<int> usagePage);
    ~HidService();

    HidBackend& backend() { return m_backend; }
    HidServiceEvents& events() { return m_events; }
    const std::vector<int>& usage() const { return m_usage; }
    const std::vector<int>& usagePage() const { return m_usagePage; }
    void setChooser(DeviceChooser chooser) { m_chooser = std::move(chooser); }
    // Sees every report written and received from the next open on.
    void setTracer(FrameTracer tracer) { m_tracer = std::move(tracer); }
    // Reports written to the keyboards opened so far (one per exchange).
    long reportsWritten() const { return *m_reportsWritten; }

    // The usable devices as records; asks for access when none is accessible yet.
    QCoro::Task<std::vector<DeviceRecord>> devices(bool isUpgrading = false);
    // The accessible devices as records, without ever asking the user (plugging, refreshing).
    // Throws when HID access does not exist.
    std::vector<DeviceRecord> accessibleRecords(bool isUpgrading = false);
    // Yields the chosen device, or nullptr when the user chose none. Throws when HID access does
    // not exist or the platform fails. The choice is tagged but not selected: the open keyboard
    // stays the selected one, and choosing it again changes nothing.
    QCoro::Task<HidDevicePtr> requestDevice();
    std::vector<HidDevicePtr> getDevices();
    std::vector<HidDevicePtr> filterHIDDevices(const std::vector<HidDevicePtr>& devices) const;
    bool carriesVendorCollection(const HidDevicePtr& device) const;
    DeviceRecord tagDevice(const HidDevicePtr& device, bool isUpgrading);
    QCoro::Task<std::optional<DeviceRecord>> initAndConnectDevice(const QString& id);
    // Throws Error("当前没有设备") when nothing is selected.
    bool open();
    void closeDevice();
    QCoro::Task<std::optional<bool>> reconnection(HidDevicePtr device, QString id,
                                                  bool isUpgrading);
    int deviceUsagePage() const;
    // Bytes the open interface puts before every answer: 4 when its first collection is on a
    // usage page other than the keyboard's and the receiver's, else none.
    std::size_t answerLeadingBytes() const;

    // The sending surface (all throw Error("InputReportManager未初始化") with no open device).
    QCoro::Task<std::optional<Bytes>>
    sendReportAndWaitResponse(Frame report, std::optional<qint64> sendTime, qint64 timeout = 1000);
    QCoro::Task<std::optional<Bytes>>
    sendMultipleReportsAndWaitResponse(std::vector<Frame> reports, std::optional<qint64> sendTime,
                                       qint64 timeout = 1000);
    QCoro::Task<std::vector<Bytes>>
    sendReportAndWaitMultipleResponses(Frame report, int expectedResponses,
                                       std::optional<qint64> sendTime, qint64 timeout = 1000);
    QCoro::Task<void> sendDataNoResponse(Frame report);

    HidDevicePtr device() const { return m_device; }
    QString id() const { return m_id; }
    QString requestDeviceStatus() const { return m_requestDeviceStatus; }
    bool isReconnecting() const { return m_isReconnecting; }
    const std::map<QString, DeviceRecord>& hidDevices() const { return m_hidDevices; }
    std::optional<DeviceRecord> selectedRecord() const;
    // Why the last open failed, for messages (empty when it did not fail).
    QString lastOpenError() const { return m_lastOpenError; }
    // Whether the last open failed because another program holds the keyboard.
    bool lastOpenWasHeld() const { return m_lastOpenHeld; }
    std::shared_ptr<InputReportManager> inputReportManager() const { return m_manager; }

private:
    FrameTracer countingTracer() const;
    void updateDeviceStatus(std::optional<QString> status = std::nullopt);
    bool openSelected();
    // Takes the selected device's lock (one program at a time); false with the reason in
    // lastOpenError() when another program holds it.
    bool lockSelected();
    DeviceRecord makeRecord(const HidDevicePtr& device, const QString& id) const;
    std::shared_ptr<InputReportManager> requireManager() const;

    HidBackend& m_backend;
    Clock& m_clock;
    HidServiceEvents m_events;
    std::vector<HidFilter> m_configs;
    std::vector<int> m_usage;
    std::vector<int> m_usagePage;
    DeviceChooser m_chooser;
    FrameTracer m_tracer;
    // Shared with the managers, which may outlive this service by a flow's unwinding.
    std::shared_ptr<long> m_reportsWritten = std::make_shared<long>(0);

    std::map<QString, DeviceRecord> m_hidDevices;
    HidDevicePtr m_device;
    QString m_id;
    std::shared_ptr<InputReportManager> m_manager;
    QString m_requestDeviceStatus = ConnectStatus::CONNECT_STATUS_INACTIVE;
    bool m_isReconnecting = false;
    bool m_isInputReportListenerSetup = false;
    QString m_lastOpenError;
    std::unique_ptr<DeviceLock> m_lock;
    bool m_lastOpenHeld = false;
};

QString newDeviceId();

} // namespace vantrel
