#pragma once

// The platform side of the device link: HID devices and the backends that find them. Backends:
// hidapi (real keyboards), socket (virtual keyboards over Unix-domain sockets) and in-process
// (the built-in virtual keyboard). Everything here is used from the Qt main thread; a backend
// that reads on another thread posts its reports to the main thread itself.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace vantrel {

struct HidCollection {
    int usagePage = 0;
    int usage = 0;
};

struct HidDeviceInfo {
    int vendorId = -1;
    int productId = -1;
    QString productName;
    QString serialNumber;
    QList<HidCollection> collections;
    // Where the platform finds the device (hidraw node, socket path, "sim:…"); for messages.
    QString path;
};

// One platform device object. A keyboard that is unplugged and plugged in again appears as a new
// object; the object that left can no longer be opened.
class HidDevice : public QObject {
    Q_OBJECT
public:
    ~HidDevice() override = default;

    virtual HidDeviceInfo info() const = 0;
    virtual bool isOpen() const = 0;
    // Opens the device; false when the platform refuses (see openError()).
    virtual bool open() = 0;
    // Why the last open failed, in words the user can act on.
    virtual QString openError() const { return {}; }
    // Whether other programs can open the device too (then one program at a time talks to it);
    // the built-in virtual keyboard belongs to one program.
    virtual bool sharedWithOtherPrograms() const { return true; }
    virtual void close() = 0;
    // Completes when the platform has accepted the output report; throws vantrel::Error with the
    // platform's message when it refuses.
    virtual QCoro::Task<void> sendReport(quint8 reportId, QByteArray data) = 0;

    // The id the device link gives this object the first time it sees it (empty until then).
    QString linkId;

signals:
    // An input report as received (without report id), with its arrival time on the link clock.
    void inputReport(quint8 reportId, QByteArray data, qint64 timeMs);
};

using HidDevicePtr = std::shared_ptr<HidDevice>;

struct HidFilter {
    int vendorId = -1; // -1: any
    int productId = -1;
    int usagePage = -1;
    int usage = -1;
};

bool matchesFilter(const HidDeviceInfo& info, const HidFilter& filter);
// Whether any collection has one of the usages on one of the usage pages (the vendor interface).
bool hasCollection(const HidDeviceInfo& info, const std::vector<int>& usages,
                   const std::vector<int>& usagePages);

class HidBackend : public QObject {
    Q_OBJECT
public:
    ~HidBackend() override = default;

    // Whether HID access exists at all on this platform.
    virtual bool isAvailable() const { return true; }
    // Every device present, whether or not the program may open it.
    virtual std::vector<HidDevicePtr> presentDevices() = 0;
    // The devices the program may use without asking (on a desktop: those it can open).
    virtual std::vector<HidDevicePtr> accessibleDevices() { return presentDevices(); }
    // Starts plug/unplug notices (deviceConnected/deviceDisconnected). Called at most once.
    virtual void startWatching() = 0;

signals:
    void deviceConnected(vantrel::HidDevicePtr device);
    void deviceDisconnected(vantrel::HidDevicePtr device);
};

} // namespace vantrel

Q_DECLARE_METATYPE(vantrel::HidDevicePtr)
