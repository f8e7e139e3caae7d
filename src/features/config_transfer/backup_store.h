#pragma once

// Automatic backups: before an import, a factory reset, a restore of the factory key maps and a
// firmware flash the current profile is exported to the user's data folder
// (XDG: ~/.local/share/vantrel/backups/), one timestamped file each, the newest 20 kept.

#include "features/device/device_session.h"

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace vantrel::config {

struct BackupEntry {
    QString path;
    QString fileName;
    QDateTime taken;
    QString reason; // "import", "factory-reset", "keymap-restore", "flash"
    // The profile slot (0 = "Config1") a backup of every profile was taken from; none for a
    // backup of the profile that was current.
    std::optional<int> profileSlot;
};

class BackupStore {
public:
    static constexpr int kKept = 20;

    // The folder under the user's data location (XDG_DATA_HOME), or `folder` (tests).
    BackupStore();
    explicit BackupStore(QString folder);

    const QString& folder() const { return m_folder; }
    // Newest first.
    std::vector<BackupEntry> list() const;
    // Stores `bytes` as a new backup for `reason`, then removes all but the newest 20. Yields the
    // file's path. Throws vantrel::Error (BadFile) when the folder or file cannot be written.
    QString store(const QByteArray& bytes, const QString& reason, const QDateTime& when);

private:
    QString m_folder;
};

// Exports the session's current profile (encrypted with `passphrase`) as a backup for `reason`.
// The session must have loaded the keyboard; yields the backup's path.
QCoro::Task<QString> takeBackup(DeviceSession& session, BackupStore& store, QString reason,
                                QString passphrase);

// Backs up every profile the keyboard holds, one file each, named with its slot: the keyboard is
// switched to each profile in turn (and read), then back to the profile it was on — also when a
// step fails on the way. `progress` hears (profiles done, profiles) after each. With a single
// profile it is takeBackup. Yields the paths in slot order.
QCoro::Task<QStringList> backupEveryProfile(DeviceSession& session, BackupStore& store,
                                            QString reason, QString passphrase,
                                            std::function<void(int, int)> progress = {});

} // namespace vantrel::config
