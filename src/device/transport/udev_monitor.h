#pragma once

// Tells when devices of one kernel subsystem are added or removed, through libudev's monitor
// socket on the Qt event loop. Not valid where there is no udev (then callers poll instead).

#include <QObject>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace vantrel {

class UdevMonitor : public QObject {
    Q_OBJECT
public:
    explicit UdevMonitor(const char* subsystem, QObject* parent = nullptr);
    ~UdevMonitor() override;

    bool isValid() const { return m_notifier != nullptr; }

signals:
    // A device of the subsystem was added or removed.
    void changed();

private:
    void receive();

    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vantrel
