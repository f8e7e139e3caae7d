/*
 * Keeps a keyboard to one program at a time: acquire() derives a lock file name from the device
 * path, tries that lock once, and returns an object owning it, or null with the holder described
 * in heldBy.
 */
#include "device/device_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace vantrel {

DeviceLock::DeviceLock(QString devicePath, std::unique_ptr<QLockFile> file)
    : m_devicePath(std::move(devicePath)), m_file(std::move(file)) {}

// Defined here because destroying m_file needs the complete QLockFile type, which the header only
// forward-declares; that destruction also releases a held lock.
DeviceLock::~DeviceLock() = default;

QString DeviceLock::lockFilePath(const QString& devicePath) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The path itself may hold any character; its digest names the file.
    const QByteArray digest =
        QCryptographicHash::hash(devicePath.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return folder + QStringLiteral("/vantrel-keyboard-") + QString::fromLatin1(digest) +
           QStringLiteral(".lock");
}

std::unique_ptr<DeviceLock> DeviceLock::acquire(const QString& devicePath, QString& heldBy) {
    auto file = std::make_unique<QLockFile>(lockFilePath(devicePath));
    // Never stale by age: only a lock whose program no longer runs is taken over.
    file->setStaleLockTime(0);
    // A zero timeout makes one attempt without blocking the caller. On success heldBy is left
    // untouched.
    if (file->tryLock(0))
        return std::unique_ptr<DeviceLock>(new DeviceLock(devicePath, std::move(file)));
    qint64 pid = 0;
    QString host;
    QString program;
    // The holder's details may be unreadable, for instance if it let go meanwhile.
    if (file->getLockInfo(&pid, &host, &program))
        heldBy = QStringLiteral("%1 (process %2)")
                     .arg(program.isEmpty() ? QStringLiteral("another program") : program)
                     .arg(pid);
    else
        heldBy = QStringLiteral("another program");
    return nullptr;
}

} // namespace vantrel
