#pragma once

// One program talks to a keyboard at a time. A keyboard sends its answers to every program that
// has it open, so a second program would take the first one's answers for its own. The first
// program to open a keyboard holds a lock named after the keyboard's device path until it closes
// it; a lock whose program is gone (ended, crashed) is taken over by the next one.

#include <QString>

#include <memory>

class QLockFile;

namespace vantrel {

class DeviceLock {
public:
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // The lock of the keyboard at `devicePath`; none when another program holds it, and then
    // `heldBy` names that program ("vantrelctl (process 1234)").
    static std::unique_ptr<DeviceLock> acquire(const QString& devicePath, QString& heldBy);
    // The lock file of the keyboard at `devicePath` (in the user's runtime folder).
    static QString lockFilePath(const QString& devicePath);

    const QString& devicePath() const { return m_devicePath; }

private:
    DeviceLock(QString devicePath, std::unique_ptr<QLockFile> file);

    QString m_devicePath;
    std::unique_ptr<QLockFile> m_file;
};

} // namespace vantrel
